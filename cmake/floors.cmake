find_package(PkgConfig REQUIRED)

# add_floor(<name> [<floor beneath>...]): the library made of everything under src/<name>, less any main.cpp and
# anything in a folder named module, which is built on its own and loaded at run time.
# It is linked object by object, because a described class registers itself and nothing else need name it.
function(add_floor name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$|/src/${name}/(.*/)?module/")
  add_library(${name} INTERFACE)
  if(sources)
    add_library(${name}_objects OBJECT ${sources})
    target_precompile_headers(${name}_objects REUSE_FROM common_headers)
    target_link_libraries(${name} INTERFACE $<TARGET_OBJECTS:${name}_objects>)
    add_dependencies(${name} ${name}_objects)
  endif()
  target_link_libraries(${name} INTERFACE ${ARGN})
  add_modules(${name})
endfunction()

# src/<floor>/<folder>/module becomes lib/plumwick/lib<floor>_<folder>.so, which the floor opens on first use, so that
# a program pays for the module's libraries only once it needs them. It links with none of the floor's code.
function(add_modules floor)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${floor}/*.cpp)
  list(FILTER sources INCLUDE REGEX "/module/")
  list(TRANSFORM sources REPLACE "/module/.*" "" OUTPUT_VARIABLE folders)
  list(REMOVE_DUPLICATES folders)
  foreach(folder ${folders})
    file(RELATIVE_PATH place ${CMAKE_CURRENT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER ${place} module)
    set(module_sources ${sources})
    list(FILTER module_sources INCLUDE REGEX "^${folder}/module/")
    add_library(${module}_module MODULE ${module_sources})
    set_target_properties(${module}_module PROPERTIES OUTPUT_NAME ${module}
                          LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/plumwick)
    add_dependencies(${floor} ${module}_module)
  endforeach()
endfunction()

# use_packages(<floor>/<folder> <pkg-config name>...): that folder sees the packages' headers; its floor links them, or
# its module does for a folder named module.
function(use_packages folder)
  string(REGEX MATCH "^[^/]+" floor ${folder})
  string(MAKE_C_IDENTIFIER "${ARGN}" packages)
  pkg_check_modules(${packages} REQUIRED QUIET ${ARGN})
  if(folder MATCHES "/module$")
    string(REGEX REPLACE "/module$" "" owner ${folder})
    string(MAKE_C_IDENTIFIER ${owner} module)
    target_link_libraries(${module}_module PRIVATE ${${packages}_LDFLAGS})
  else()
    target_link_libraries(${floor} INTERFACE ${${packages}_LDFLAGS})
  endif()

  set(options ${${packages}_CFLAGS_OTHER})
  list(REMOVE_ITEM options -D_REENTRANT)  # would set the precompiled headers aside, and means nothing today
  list(TRANSFORM ${packages}_INCLUDE_DIRS PREPEND -isystem OUTPUT_VARIABLE includes)
  list(FILTER includes EXCLUDE REGEX "linux-gnu$")
  file(GLOB_RECURSE sources ${folder}/*.cpp)
  set_property(SOURCE ${sources} APPEND PROPERTY COMPILE_OPTIONS ${options} ${includes})
endfunction()
