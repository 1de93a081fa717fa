# The files that the programs read at run time, laid out under share/plumwick beside bin.

find_package(Python3 REQUIRED)
set(SHARE_DIR ${PROJECT_BINARY_DIR}/share/plumwick)

# render_assets(<target> <source folder> <output folder>): mirrors a folder through scripts/render-assets.
function(render_assets target source output)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${source}/*)
  set(script ${PROJECT_SOURCE_DIR}/scripts/render-assets)
  file(GLOB libraries CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/art/*.py)
  set(stamp ${PROJECT_BINARY_DIR}/${target}.stamp)
  # The listing changes when a file goes, which no remaining file's date would show.
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${target}.list CONTENT "${inputs}" @ONLY)
  add_custom_command(OUTPUT ${stamp}
    COMMAND Python3::Interpreter -B ${script} ${source} ${output} ${PROJECT_BINARY_DIR}/rendered
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${script} ${libraries} ${inputs} ${PROJECT_BINARY_DIR}/${target}.list
    COMMENT "Rendering ${target}")
  add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()

render_assets(resources ${PROJECT_SOURCE_DIR}/resources ${SHARE_DIR}/resources)
