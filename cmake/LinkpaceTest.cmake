# linkpace_add_test(NAME SOURCES... LIBS ...)
# One GoogleTest executable per module, registered with CTest and started in a
# clean, display-free environment with private XDG folders.
function(linkpace_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} linkpace_testsupport GTest::gtest GTest::gmock)
  set(home "${CMAKE_CURRENT_BINARY_DIR}/${name}.home")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=de_DE.UTF-8;LC_ALL=;XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_RUNTIME_DIR=${home}/run;XDG_CACHE_HOME=${home}/cache;LINKPACE_MACHINE=;QT_LOGGING_RULES=qt.qpa.*=false"
    TIMEOUT 600)
endfunction()
