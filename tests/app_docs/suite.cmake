# The pages of docs/ that must agree with the code.
target_compile_definitions(tests_app_docs PRIVATE DOCS="${PROJECT_SOURCE_DIR}/docs")
