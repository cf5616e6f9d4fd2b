# What `cmake --install` puts beside the executable (which src/CMakeLists.txt installs): the help
# text, a desktop entry and an icon, in the places desktops look for them.
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/share/plova.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/plova)
install(FILES ${PROJECT_SOURCE_DIR}/share/applications/plova.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/share/icons/plova.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The help window looks for plova.txt beside the executable first, then in the installed share
# folder, then in the source tree (so a build that was never installed still has its help).
if(TARGET plova_app)
  target_compile_definitions(plova_app PRIVATE
    PLOVA_HELP_INSTALLED="${CMAKE_INSTALL_FULL_DATADIR}/plova/plova.txt"
    PLOVA_HELP_SOURCE="${PROJECT_SOURCE_DIR}/share/plova.txt")
endif()
