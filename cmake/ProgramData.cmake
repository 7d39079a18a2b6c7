# The data the programs read at run time, in one list for the build folder and the install:
# what of data/ belongs beside the program, and where.
file(GLOB LINKPACE_SKIN_FILES CONFIGURE_DEPENDS
  "${LINKPACE_DATA_DIR}/skin/*.png" "${LINKPACE_DATA_DIR}/skin/*.bmp" "${LINKPACE_DATA_DIR}/skin/skin.ini")
file(GLOB LINKPACE_TRANSLATION_FILES CONFIGURE_DEPENDS
  "${LINKPACE_DATA_DIR}/translation/*.qlang3" "${LINKPACE_DATA_DIR}/translation/index.txt"
  "${LINKPACE_DATA_DIR}/translation/*.png")
file(GLOB_RECURSE LINKPACE_MACHINE_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false "${LINKPACE_DATA_DIR}/machine/*")
file(GLOB LINKPACE_STOCK_HOSTS_FILES CONFIGURE_DEPENDS "${LINKPACE_DATA_DIR}/hosts-*")
# The names the hosts checker warns about when the hosts file redirects or blocks them.
file(GLOB LINKPACE_HOSTS_DATA_FILES CONFIGURE_DEPENDS "${LINKPACE_DATA_DIR}/hosts/*.txt")

set(stamp "${CMAKE_BINARY_DIR}/linkpace_data.stamp")
add_custom_command(
  OUTPUT "${stamp}"
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${LINKPACE_DATA_DIR} -DBIN=${LINKPACE_BIN_DIR}
          -P "${CMAKE_SOURCE_DIR}/cmake/StageData.cmake"
  COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
  DEPENDS ${LINKPACE_SKIN_FILES} ${LINKPACE_TRANSLATION_FILES} ${LINKPACE_MACHINE_FILES}
          ${LINKPACE_STOCK_HOSTS_FILES} ${LINKPACE_HOSTS_DATA_FILES} "${CMAKE_SOURCE_DIR}/cmake/StageData.cmake"
  COMMENT "Copying the program's data into bin"
  VERBATIM)
add_custom_target(linkpace_data ALL DEPENDS "${stamp}")
