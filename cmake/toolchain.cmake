# How every target is compiled and linked.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

find_program(CCACHE ccache)
if(CCACHE)
  # Relative paths let every checkout share one cache.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

add_compile_options(-Wall -Wextra -Wshadow -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
  # GCC 12 raises these falsely inside its own library once it optimises.
  add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow
                      -Wno-stringop-overread -fpch-preprocess)
endif()
add_compile_definitions(GLM_FORCE_CTOR_INIT $<$<CONFIG:Debug>:_GLIBCXX_ASSERTIONS>)
include_directories(${PROJECT_SOURCE_DIR}/src)
# Page-aligned segments: mold 1.10 may otherwise start the read-only-after-relocation range of a program with a
# thread-local variable on a page that nothing maps, and the loader then refuses the program.
add_link_options(-fuse-ld=mold LINKER:--as-needed LINKER:-z,separate-loadable-segments)

set(PLUMWICK_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize takes them")
if(PLUMWICK_SANITIZE)
  add_compile_options(-fsanitize=${PLUMWICK_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${PLUMWICK_SANITIZE})
endif()
if(PLUMWICK_FUZZ)
  # Instruments everything for libFuzzer, the shared headers included; the targets link its main. Clang 14 cannot
  # assemble the function-type checks of some coroutines.
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()

# precompile(<name> <header>...): headers that targets share through REUSE_FROM <name>.
function(precompile name)
  file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

set(COMMON_HEADERS <algorithm> <array> <atomic> <chrono> <cmath> <coroutine> <cstring> <deque> <filesystem>
    <functional> <map> <memory> <mutex> <optional> <set> <span> <string> <thread> <unordered_map> <unordered_set>
    <vector> <fmt/core.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
precompile(common_headers ${COMMON_HEADERS})
