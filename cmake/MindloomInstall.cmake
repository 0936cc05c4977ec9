# Where `cmake --install` puts mindloom: the programs that a pupil starts in
# bin/, the programs and the module that mindloom starts or loads in
# lib/mindloom/, and the read-only data in share/mindloom/. The programs find
# each other and their data relative to where they lie (common/paths.h), so
# these three names are fixed and the tree may be moved as a whole.
set(MINDLOOM_INSTALL_HELPERS lib/mindloom)
set(MINDLOOM_INSTALL_DATA share/mindloom)

install(TARGETS mindloom RUNTIME DESTINATION bin)
install(TARGETS clipdeck mapfold RUNTIME DESTINATION ${MINDLOOM_INSTALL_HELPERS})
install(TARGETS mindloom_media LIBRARY DESTINATION ${MINDLOOM_INSTALL_HELPERS})

# The starter templates and the help videos, as the build puts them beside
# the program.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/templates/ DESTINATION ${MINDLOOM_INSTALL_DATA}/templates
    FILES_MATCHING PATTERN "*.mlm" PATTERN "*.bmp")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/videos/ DESTINATION ${MINDLOOM_INSTALL_DATA}/videos
    FILES_MATCHING PATTERN "*.webm" PATTERN "*.bmp" PATTERN "*.cdi" PATTERN "*.txt")
# The interface languages, one folder each: a school copies one to
# share/mindloom/lang.txt to have the dialogs in that language.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/lang/ DESTINATION ${MINDLOOM_INSTALL_DATA}/lang
    FILES_MATCHING PATTERN "lang.txt")
# The clipart library and its word list, where the set-up has made them in
# the build's program folder.
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/clipart DESTINATION ${MINDLOOM_INSTALL_DATA} OPTIONAL)
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tagwords.txt DESTINATION ${MINDLOOM_INSTALL_DATA} OPTIONAL)

# The desktop: menu entries, icons, the store's description and the map
# file type, so that a double-clicked map opens in mindloom.
set(_desktop ${PROJECT_SOURCE_DIR}/assets/desktop)
configure_file(${_desktop}/org.mindloom.mindloom.metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/org.mindloom.mindloom.metainfo.xml @ONLY)
install(FILES ${_desktop}/org.mindloom.mindloom.desktop DESTINATION share/applications)
# clipdeck is on no PATH: its entry names it by the prefix given when
# installing (--prefix, or /usr in the package), so it is made then.
install(CODE "
    configure_file(\"${_desktop}/org.mindloom.clipdeck.desktop.in\"
        \"${CMAKE_CURRENT_BINARY_DIR}/desktop/org.mindloom.clipdeck.desktop\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE
        FILES \"${CMAKE_CURRENT_BINARY_DIR}/desktop/org.mindloom.clipdeck.desktop\")")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/org.mindloom.mindloom.metainfo.xml DESTINATION share/metainfo)
install(FILES ${_desktop}/mindloom-map.xml DESTINATION share/mime/packages RENAME mindloom.xml)
foreach(_size 16 32 48 64 128 256)
    install(FILES ${_desktop}/icons/${_size}x${_size}/mindloom.png ${_desktop}/icons/${_size}x${_size}/clipdeck.png
        DESTINATION share/icons/hicolor/${_size}x${_size}/apps)
endforeach()
install(FILES ${_desktop}/icons/mindloom.svg ${_desktop}/icons/clipdeck.svg DESTINATION share/icons/hicolor/scalable/apps)
