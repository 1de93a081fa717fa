# The sample's scripts and the authoring guide are checked against the annotations as they are in the sources.
target_compile_definitions(tests_app_annotations PRIVATE SAMPLE="${PROJECT_SOURCE_DIR}/sample"
                                                         DOCS="${PROJECT_SOURCE_DIR}/docs")
