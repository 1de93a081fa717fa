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
  set_target_properties(${target} PROPERTIES RENDERED_FOLDER ${output} RENDERED_STAMP ${stamp})
endfunction()

# add_pack(<target> NAME <pack> VERSION <n> PROJECT <render_assets target> OUT <folder> [COMPRESS]): builds one pack of
# a rendered project, and again whenever the project or the tool changes.
function(add_pack target)
  cmake_parse_arguments(PARSE_ARGV 1 pack COMPRESS "NAME;VERSION;PROJECT;OUT" "")
  get_target_property(project ${pack_PROJECT} RENDERED_FOLDER)
  get_target_property(rendered ${pack_PROJECT} RENDERED_STAMP)
  set(options --name ${pack_NAME} --version ${pack_VERSION} --project ${project} --out ${pack_OUT})
  if(pack_COMPRESS)
    list(APPEND options --compress)
  endif()
  add_custom_command(OUTPUT ${pack_OUT}/ResourcesManifest.cfg
    COMMAND plumwick-pack ${options}
    DEPENDS plumwick-pack ${pack_PROJECT} ${rendered}
    COMMENT "Packing ${pack_NAME}")
  add_custom_target(${target} ALL DEPENDS ${pack_OUT}/ResourcesManifest.cfg)
endfunction()

render_assets(resources ${PROJECT_SOURCE_DIR}/resources ${SHARE_DIR}/resources)
