# embed_files(<floor> <function> <folder>): builds every file of the folder into the floor, found by its name through
# `std::optional<std::string_view> <function>(std::string_view name)` in namespace plumwick.
function(embed_files floor function folder)
  file(GLOB inputs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded_${function}.cpp)
  string(REPLACE ";" "|" listed "${inputs}")
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DFUNCTION=${function} -DOUTPUT=${output} -DINPUTS=${listed}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_script.cmake
    DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/cmake/embed_script.cmake
    COMMENT "Embedding ${folder}" VERBATIM)
  target_sources(${floor}_objects PRIVATE ${output})
endfunction()
