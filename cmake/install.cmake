# What `cmake --install` (and the .deb of cmake/package.cmake) puts beside the executable, which
# src/CMakeLists.txt installs: the help text, the desktop entry, the icon, the AppStream
# metainfo, the man page, shell completions and the users' documentation.
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/share/plova.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/plova)
install(FILES ${PROJECT_SOURCE_DIR}/share/applications/plova.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/share/icons/plova.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/share/metainfo/org.plova.Plova.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/share/completions/plova.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME plova)
install(FILES ${PROJECT_SOURCE_DIR}/share/completions/_plova
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${PROJECT_SOURCE_DIR}/docs/file-formats.md ${PROJECT_SOURCE_DIR}/docs/usage.md
              ${PROJECT_SOURCE_DIR}/docs/bad-inputs.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# Man pages are installed compressed, as man looks for them.
find_program(PLOVA_GZIP gzip)
if(PLOVA_GZIP)
  set(PLOVA_MAN_GZ ${PROJECT_BINARY_DIR}/plova.1.gz)
  add_custom_command(OUTPUT ${PLOVA_MAN_GZ}
    COMMAND ${PLOVA_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/share/man/plova.1 > ${PLOVA_MAN_GZ}
    DEPENDS ${PROJECT_SOURCE_DIR}/share/man/plova.1 VERBATIM)
  add_custom_target(plova_man ALL DEPENDS ${PLOVA_MAN_GZ})
  install(FILES ${PLOVA_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/share/man/plova.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The help window looks for plova.txt beside the executable first, then in the installed share
# folder, then in the source tree (so a build that was never installed still has its help), and
# last in the copy built into the program.
if(TARGET plova_app)
  target_compile_definitions(plova_app PRIVATE
    PLOVA_HELP_INSTALLED="${CMAKE_INSTALL_FULL_DATADIR}/plova/plova.txt"
    PLOVA_HELP_SOURCE="${PROJECT_SOURCE_DIR}/share/plova.txt")
  qt_add_resources(plova_app plova_help PREFIX /plova BASE ${PROJECT_SOURCE_DIR}/share
                   FILES ${PROJECT_SOURCE_DIR}/share/plova.txt)
endif()
