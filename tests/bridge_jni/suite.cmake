# A real Java machine, from the kit whose headers the back end was built with.
cmake_path(GET JNI_HEADERS PARENT_PATH jdk)
file(GLOB java_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/java/*.java ${PROJECT_SOURCE_DIR}/src/kiln/native/*.java)
set(classes ${CMAKE_CURRENT_BINARY_DIR}/java_classes)
add_custom_command(OUTPUT ${classes}/kiln/NativeMessages.class DEPENDS ${java_sources}
                   COMMAND ${jdk}/bin/javac -d ${classes} ${java_sources})

target_sources(tests_bridge_jni PRIVATE ${classes}/kiln/NativeMessages.class)
target_include_directories(tests_bridge_jni SYSTEM PRIVATE ${JNI_HEADERS} ${JNI_HEADERS}/linux)
target_link_libraries(tests_bridge_jni PRIVATE ${jdk}/lib/server/libjvm.so)
