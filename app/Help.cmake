# The compiled HTML help: one .chm per language from data/help/<language>, built with chmcmd
# into <bin>/help (the program looks there after its translation folder), and help.chm, the
# English help, for languages without their own. chmlib reads them in the help window.
find_path(CHMLIB_INCLUDE_DIR chm_lib.h)
find_library(CHMLIB_LIBRARY chm)
if(NOT CHMLIB_INCLUDE_DIR OR NOT CHMLIB_LIBRARY)
  message(FATAL_ERROR "chmlib not found: install libchm-dev (scripts/install-deps.sh)")
endif()
add_library(linkpace_chmlib INTERFACE)
target_include_directories(linkpace_chmlib INTERFACE ${CHMLIB_INCLUDE_DIR})
target_link_libraries(linkpace_chmlib INTERFACE ${CHMLIB_LIBRARY})

find_program(CHMCMD_EXECUTABLE chmcmd)
set(LINKPACE_HELP_DIR "${LINKPACE_BIN_DIR}/help")
set(help_outputs)
if(CHMCMD_EXECUTABLE)
  foreach(language de-de en-us)
    set(source "${LINKPACE_DATA_DIR}/help/${language}")
    set(work "${CMAKE_CURRENT_BINARY_DIR}/help/${language}")
    file(GLOB pages CONFIGURE_DEPENDS "${source}/*")
    # chmcmd writes beside its project file and leaves nothing else behind.
    add_custom_command(
      OUTPUT "${LINKPACE_HELP_DIR}/${language}.chm"
      COMMAND ${CMAKE_COMMAND} -E rm -rf "${work}"
      COMMAND ${CMAKE_COMMAND} -E copy_directory "${source}" "${work}"
      COMMAND ${CMAKE_COMMAND} -E chdir "${work}" ${CHMCMD_EXECUTABLE} help.hhp
      COMMAND ${CMAKE_COMMAND} -E make_directory "${LINKPACE_HELP_DIR}"
      COMMAND ${CMAKE_COMMAND} -E copy "${work}/${language}.chm" "${LINKPACE_HELP_DIR}/${language}.chm"
      DEPENDS ${pages}
      COMMENT "Compiling help ${language}.chm"
      VERBATIM)
    list(APPEND help_outputs "${LINKPACE_HELP_DIR}/${language}.chm")
  endforeach()
  add_custom_command(
    OUTPUT "${LINKPACE_HELP_DIR}/help.chm"
    COMMAND ${CMAKE_COMMAND} -E copy "${LINKPACE_HELP_DIR}/en-us.chm" "${LINKPACE_HELP_DIR}/help.chm"
    DEPENDS "${LINKPACE_HELP_DIR}/en-us.chm"
    VERBATIM)
  list(APPEND help_outputs "${LINKPACE_HELP_DIR}/help.chm")
else()
  message(WARNING "chmcmd not found (Debian package fp-utils): the program is built without its help files")
endif()
add_custom_target(linkpace_help ALL DEPENDS ${help_outputs})
if(help_outputs)
  install(FILES ${help_outputs} DESTINATION "${LINKPACE_INSTALL_DATADIR}/help")
endif()
