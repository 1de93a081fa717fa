# The sweep's script, read from the source tree.
target_compile_definitions(tests_lua_sweep PRIVATE SWEEP_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/sweep.lua")
