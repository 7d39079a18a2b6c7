# cmake -DSOURCE=<data folder> -DBIN=<bin folder> -P StageData.cmake
# Copies the run-time data beside the programs; a file already there with the same time is kept.
# A link left by an earlier build folder is removed first, so no copy goes through it.
file(GLOB stock_hosts "${SOURCE}/hosts-*")
set(names skin translation machine-template hosts)
foreach(file IN LISTS stock_hosts)
  get_filename_component(name "${file}" NAME)
  list(APPEND names "${name}")
endforeach()
foreach(name IN LISTS names)
  if(IS_SYMLINK "${BIN}/${name}")
    file(REMOVE "${BIN}/${name}")
  endif()
endforeach()
# A link left by an earlier build folder is removed first, so no copy goes through it.
foreach(name skin translation machine-template hosts-Win2000XP hosts-WinVista)
  if(IS_SYMLINK "${BIN}/${name}")
    file(REMOVE "${BIN}/${name}")
  endif()
endforeach()
file(COPY "${SOURCE}/skin/" DESTINATION "${BIN}/skin"
  FILES_MATCHING PATTERN "*.png" PATTERN "*.bmp" PATTERN "skin.ini")
file(COPY "${SOURCE}/translation/" DESTINATION "${BIN}/translation"
  FILES_MATCHING PATTERN "*.qlang3" PATTERN "index.txt" PATTERN "*.png" PATTERN "sources" EXCLUDE)
file(COPY "${SOURCE}/machine/" DESTINATION "${BIN}/machine-template")
file(COPY ${stock_hosts} DESTINATION "${BIN}")
file(COPY "${SOURCE}/hosts/" DESTINATION "${BIN}/hosts" FILES_MATCHING PATTERN "*.txt")
