# The Debian package (`cpack -G DEB` in a build with CMAKE_INSTALL_PREFIX
# /usr; scripts/package.sh builds one). The libraries it needs come from
# dpkg-shlibdeps; what it loads or shows without linking is named here.
set(_doc share/doc/mindloom)
install(FILES ${PROJECT_SOURCE_DIR}/assets/debian/copyright DESTINATION ${_doc})
# Debian wants the changelog compressed, with no name or time in the header.
set(_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${_changelog}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/assets/debian/changelog > ${_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/debian/changelog)
add_custom_target(mindloom_changelog ALL DEPENDS ${_changelog})
install(FILES ${_changelog} DESTINATION ${_doc})

set(CPACK_PACKAGE_NAME mindloom)
set(CPACK_PACKAGE_VENDOR "The mindloom developers")
set(CPACK_PACKAGE_CONTACT "The mindloom developers <mindloom-devel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "concept maps for school classrooms")
# CPack puts the summary above it as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pupils at a desktop or an interactive whiteboard put ideas on a page, join
 them with arrowed links, write longer text beside the map, present, print
 and export it, and build one map together over a school network through a
 shared folder. A teacher sets it up through a settings file and an options
 dialog. Comes with mapfold, which turns a map into a page-per-idea
 document, and clipdeck, the help video viewer.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The five classic fonts' stand-ins, the window system's plugin, the picture
# formats (.svg clipart among them), the video player's back end with a
# sound sink, and Qt's own texts in the interface language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, fonts-comic-neue, fonts-dejavu-core, qt6-qpa-plugins, qt6-image-formats-plugins, libqt6svg6, gstreamer1.0-plugins-good, gstreamer1.0-alsa")
# The desktop's browser and file openers (web research, linked files).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
