# cmake -DDEV=<developers' folder> -DSOURCE=<data folder> -DASSEMBLE=<assembler> -P ExportTranslation.cmake
# Writes the shipped German language file and index afresh with the program's own export (run
# from the developers' folder, whose translation folder is the one in the sources), then the
# English file from them. The export adds to existing files, so it starts from none; it ends in
# the box "Translation saved...", which the time limit closes when no one is there to click it.
set(folder "${SOURCE}/translation")
set(work "${DEV}/export")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/data")
file(REMOVE "${folder}/de-de.qlang3" "${folder}/index.txt")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{XDG_DATA_HOME} "${work}/data")
set(ENV{XDG_RUNTIME_DIR} "${work}/data")
set(ENV{LINKPACE_MACHINE} "")
execute_process(COMMAND "${DEV}/linkpace" -SAVE --machine "${work}/machine"
                WORKING_DIRECTORY "${DEV}" TIMEOUT 30 OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE "${work}")
if(NOT EXISTS "${folder}/de-de.qlang3" OR NOT EXISTS "${folder}/index.txt")
  message(FATAL_ERROR "The translation export wrote no language file into ${folder}")
endif()
execute_process(COMMAND "${ASSEMBLE}" "${folder}/index.txt" "${SOURCE}/translation/sources/en"
                        "${folder}/en-us.qlang3"
                RESULT_VARIABLE assembled)
if(NOT assembled EQUAL 0)
  message(FATAL_ERROR "Assembling en-us.qlang3 failed")
endif()
