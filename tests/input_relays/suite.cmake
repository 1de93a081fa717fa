# The sample's relay of presses and drags, which these tests drive.
target_compile_definitions(tests_input_relays PRIVATE
                           SAMPLE_SCRIPTS="${PROJECT_SOURCE_DIR}/sample/Assets/MainApp/LuaScripts")
