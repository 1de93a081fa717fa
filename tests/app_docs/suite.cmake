# The pages of docs/ that must agree with the code.
target_compile_definitions(tests_app_docs PRIVATE DOCS="${PROJECT_SOURCE_DIR}/docs")
# The authoring guide's example is packed and played with the programs as they are built.
add_dependencies(tests_app_docs plumwick plumwick-pack)
