# `cpack -G DEB` in the build folder makes plova_VERSION_ARCH.deb of what cmake/install.cmake
# installs, under /usr, with the binary stripped and the run-time dependencies found by
# dpkg-shlibdeps, plus the fonts that stand in for the faces the format files name.
set(CPACK_PACKAGE_NAME plova)
set(CPACK_PACKAGE_VENDOR "The PLOVA developers")
set(CPACK_PACKAGE_CONTACT "The PLOVA developers <plova@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print-ready graphs from numeric data in text files")
set(CPACK_PACKAGE_DESCRIPTION
    "PLOVA lays up to six graphs on one A4 page, each described by a format data file, a numeric
data file and an optional comment file (UTF-8 or Shift-JIS). The desktop program shows, prints
and copies the page; plova render writes it as PNG, PDF, SVG or WMF, and plova check reports
every problem of the files.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcups2 is opened at run time, so dpkg-shlibdeps cannot see it; the window icon is an SVG,
# drawn by Qt's SVG plugins, which nothing links against.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont, libcups2, libqt6svg6")
set(CPACK_GENERATOR DEB)
include(CPack)
