# cmake --install: where a Linux desktop program keeps its parts, below the prefix.
#   bin/linkpace, bin/qlang3-editor
#   lib/linkpace/kes_inet.so                    (found through the programs' run path)
#   lib/linkpace/linkpace-system-helper, share/polkit-1/actions (system changes, through pkexec)
#   share/linkpace/{skin,translation,machine,help,hosts,hosts-*}
#   share/applications, share/metainfo, share/mime/packages, share/icons/hicolor
# and a Debian package of the same through CPack (cpack -G DEB in the build folder).
set(desktop "${CMAKE_SOURCE_DIR}/data/desktop")

# In build/bin the library lies beside the program, so the folder can be copied or moved whole.
# One run path for both places, set at link time: a build run path is padded for the rewrite at
# install, and the loader reads an empty entry of the padding as the current folder — a program
# started as root from a folder someone else can write would load their libraries.
set_target_properties(linkpace PROPERTIES INSTALL_RPATH "$ORIGIN/../${LINKPACE_INSTALL_LIBDIR}:$ORIGIN"
                                          BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS linkpace qlang3-editor RUNTIME DESTINATION "${LINKPACE_INSTALL_BINDIR}")
install(TARGETS kes_inet LIBRARY DESTINATION "${LINKPACE_INSTALL_LIBDIR}")
# The privileged helper, started through pkexec under the polkit action that names this place.
install(TARGETS linkpace-system-helper RUNTIME DESTINATION "${LINKPACE_INSTALL_LIBDIR}")
install(FILES "${LINKPACE_POLKIT_POLICY}" DESTINATION share/polkit-1/actions)

install(FILES ${LINKPACE_SKIN_FILES} DESTINATION "${LINKPACE_INSTALL_DATADIR}/skin")
install(FILES ${LINKPACE_TRANSLATION_FILES} DESTINATION "${LINKPACE_INSTALL_DATADIR}/translation")
install(DIRECTORY "${LINKPACE_DATA_DIR}/machine/" DESTINATION "${LINKPACE_INSTALL_DATADIR}/machine")
install(FILES ${LINKPACE_STOCK_HOSTS_FILES} DESTINATION "${LINKPACE_INSTALL_DATADIR}")
install(FILES ${LINKPACE_HOSTS_DATA_FILES} DESTINATION "${LINKPACE_INSTALL_DATADIR}/hosts")
# The compiled help is installed by app/Help.cmake, which builds it.

# The menu entries, the ".qlang3" file type (registered through the shared MIME database when
# the package is installed) and the icons drawn by data/desktop/draw_icons.cpp.
install(FILES "${desktop}/com.kestrune.Linkpace.desktop" "${desktop}/com.kestrune.qLang3Editor.desktop"
        DESTINATION share/applications)
install(FILES "${desktop}/com.kestrune.Linkpace.metainfo.xml" "${desktop}/com.kestrune.qLang3Editor.metainfo.xml"
        DESTINATION share/metainfo)
install(FILES "${desktop}/com.kestrune.qLang3Editor.mime.xml" DESTINATION share/mime/packages
        RENAME com.kestrune.qLang3Editor.xml)
install(DIRECTORY "${desktop}/icons/" DESTINATION share/icons/hicolor FILES_MATCHING PATTERN "*.png")

# Draws the icons of data/desktop; run by hand when the drawing changes:
#   ninja linkpace_drawicons && bin/linkpace_drawicons <source>/data/desktop
add_executable(linkpace_drawicons EXCLUDE_FROM_ALL "${desktop}/draw_icons.cpp")
target_link_libraries(linkpace_drawicons PRIVATE Qt6::Gui)
set_target_properties(linkpace_drawicons PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LINKPACE_BIN_DIR})

# The Debian package. Library dependencies come from dpkg-shlibdeps; what the programs load
# at run time without linking it is named here.
set(CPACK_PACKAGE_NAME "linkpace")
set(CPACK_PACKAGE_VENDOR "Kestrune")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tunes the internet connection of a computer")
set(CPACK_PACKAGE_DESCRIPTION
    "Linkpace tunes the TCP/IP parameters, browser settings and hosts file of an emulated Windows \
machine folder or of the computer it runs on, measures the MTU and cleans browser traces. \
The qLang3-Editor edits its language files.")
set(CPACK_PACKAGE_CONTACT "Kestrune <support@kestrune.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.kestrune.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${LINKPACE_BIN_DIR}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, shared-mime-info")
# pkexec asks for the administrator's authentication before the system helper changes this computer.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec | policykit-1, qt6-translations-l10n, qt6-qpa-plugins, desktop-file-utils, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
