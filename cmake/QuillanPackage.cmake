# What `cmake --install` puts in place besides the programs (their own rules are beside
# them), and the Debian package. Included after the sources, whose settings it reads.

# The translation catalogues the build compiles (<folder>/<language>/LC_MESSAGES/quillan.mo;
# QUILLAN_LOCALE_OUTPUT_DIR when the sources name the folder), linked into the build folder's
# installed shape like the guide.
if(NOT QUILLAN_LOCALE_OUTPUT_DIR)
    set(QUILLAN_LOCALE_OUTPUT_DIR ${CMAKE_BINARY_DIR}/locale)
endif()
file(MAKE_DIRECTORY ${QUILLAN_LOCALE_OUTPUT_DIR})
get_filename_component(localeParent ${QUILLAN_BUILD_LOCALE_DIR} DIRECTORY)
file(MAKE_DIRECTORY ${localeParent})
file(CREATE_LINK ${QUILLAN_LOCALE_OUTPUT_DIR} ${QUILLAN_BUILD_LOCALE_DIR} SYMBOLIC)

# The user guide the program opens, and the catalogues (none yet is no error).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/manual/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/quillan/manual)
install(DIRECTORY ${QUILLAN_LOCALE_OUTPUT_DIR}/ DESTINATION ${CMAKE_INSTALL_LOCALEDIR} OPTIONAL
    FILES_MATCHING PATTERN "*.mo")

# The sample pages and the README as documentation, with where the bundled icons come from.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/sample/
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/samples)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/README.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME icons.md)

# The menu entry, the software centre's description and the application icon.
set(desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
# The screenshots are the guide's pictures, published with the guide on the program's web
# page; without an address for them the metadata names no home page and no screenshots.
set(QUILLAN_SCREENSHOTS_URL "" CACHE STRING
    "Where the user guide's pictures are published, for the software centre (default: <QUILLAN_WEBSITE_URL>/manual)")
set(screenshotsUrl ${QUILLAN_SCREENSHOTS_URL})
if(NOT screenshotsUrl AND QUILLAN_WEBSITE_URL)
    set(screenshotsUrl ${QUILLAN_WEBSITE_URL}/manual)
endif()
file(READ ${desktop}/org.quillan.Quillan.metainfo.xml.in metainfo)
if(NOT QUILLAN_WEBSITE_URL)
    string(REGEX REPLACE "[ ]*<url type=\"homepage\">[^\n]*\n" "" metainfo "${metainfo}")
endif()
if(NOT screenshotsUrl)
    string(REGEX REPLACE "[ ]*<screenshots>.*</screenshots>\n" "" metainfo "${metainfo}")
endif()
string(CONFIGURE "${metainfo}" metainfo @ONLY)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/org.quillan.Quillan.metainfo.xml CONTENT "${metainfo}"
    @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${desktop}/org.quillan.Quillan.metainfo.xml.in)
install(FILES ${desktop}/org.quillan.Quillan.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/org.quillan.Quillan.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop}/org.quillan.Quillan.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${desktop}/icons/${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME org.quillan.Quillan.png)
endforeach()

# The Debian package (`cmake --build <build> --target package`, or `make package`).
# Its dependencies come from the programs' shared libraries; the Qt plug-ins the program
# loads at run time (the SVG icons) and the programs it calls are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillan)
set(CPACK_PACKAGE_VENDOR "The Quillan developers")
set(CPACK_PACKAGE_CONTACT "The Quillan developers <quillan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "transcription editor with the page image beside the text")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillan is for people who transcribe old handwritten or printed documents:
parish registers, deeds, letters, account books. The page image and a rich-text
editor share one window; each image gets its own RTF text file, and as each new
line is typed the image moves up by one line of the document, so the line being
read stays in place. Typing aids, image adjustments, projects with a timer, PDF
pages and scanning come with it.")
# All four parts of the version, as the program shows it.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
if(QUILLAN_WEBSITE_URL)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUILLAN_WEBSITE_URL})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# PDF pages (Ghostscript's library, loaded at run time), import and export of other text
# formats (LibreOffice), the error report's mail and the help's browser. SANE is linked, so
# the shared libraries already make it a dependency.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libgs10, libreoffice-writer-nogui | libreoffice-writer, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
