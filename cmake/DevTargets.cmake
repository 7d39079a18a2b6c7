# Targets for the project's developers; nothing of them is built by default or installed.
# The developers' folder: the programs with their data folders linked into the sources, so
# that "linkpace -SAVE" started there writes the shipped German language file and index.
add_custom_target(linkpace_devtree
  COMMAND ${CMAKE_COMMAND} -E make_directory "${LINKPACE_DEV_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:linkpace> $<TARGET_FILE:qlang3-editor>
          $<TARGET_FILE:kes_inet> "${LINKPACE_DEV_DIR}"
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${LINKPACE_DATA_DIR} -DBIN=${LINKPACE_BIN_DIR} -DDEV=${LINKPACE_DEV_DIR}
          -P "${CMAKE_SOURCE_DIR}/cmake/DevTree.cmake"
  COMMENT "Developers' folder ${LINKPACE_DEV_DIR}, its data linked into the sources"
  VERBATIM)

# Writes data/translation/de-de.qlang3 and index.txt afresh from the program's designs and
# message table, then en-us.qlang3 from them: run `cmake --build build --target translations`
# after a window's design or a message changes.
add_custom_target(translations
  COMMAND ${CMAKE_COMMAND} -DDEV=${LINKPACE_DEV_DIR} -DSOURCE=${LINKPACE_DATA_DIR}
          -DASSEMBLE=$<TARGET_FILE:linkpace_assemble_translation>
          -P "${CMAKE_SOURCE_DIR}/cmake/ExportTranslation.cmake"
  COMMENT "Exporting the German texts into data/translation and assembling the English file"
  VERBATIM)
add_dependencies(linkpace_devtree linkpace qlang3-editor linkpace_help)
add_dependencies(translations linkpace_devtree linkpace_assemble_translation)
