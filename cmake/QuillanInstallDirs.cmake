# Where Quillan installs to, and the build folder laid out like an installed tree (included
# before the sources; cmake/QuillanPackage.cmake installs the files and builds the package).
#
# The programs find their own files relative to their folder (src/settings/ProgramFiles.h):
# <bindir>/../share/quillan for the guide and <bindir>/../share/locale for the catalogues,
# with the ways between them taken from the install folders below. The build folder gets the
# same shape at configure time: <build>/share/quillan/manual links to the source tree's guide
# and <build>/share/locale to the catalogues the build compiles, so a
# program or test run from <build>/bin or <build>/tests finds the same files by the same rule.

# The package's documentation folder is named after the package, in lower case (Qt's own
# configuration has included GNUInstallDirs already, so its default is overridden here).
if(NOT CMAKE_INSTALL_DOCDIR)
    set(CMAKE_INSTALL_DOCDIR share/doc/quillan)
endif()
include(GNUInstallDirs)

file(RELATIVE_PATH QUILLAN_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_FULL_DATADIR}/quillan)
file(RELATIVE_PATH QUILLAN_LOCALE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_FULL_LOCALEDIR})

# The build folder's copy of the installed shape: the guide, linked so that edits to it show
# at once (the catalogues' link is made once the sources have said where they compile them).
get_filename_component(QUILLAN_BUILD_DATA_DIR ${CMAKE_BINARY_DIR}/bin/${QUILLAN_DATA_FROM_BIN}
    ABSOLUTE)
get_filename_component(QUILLAN_BUILD_LOCALE_DIR
    ${CMAKE_BINARY_DIR}/bin/${QUILLAN_LOCALE_FROM_BIN} ABSOLUTE)
file(MAKE_DIRECTORY ${QUILLAN_BUILD_DATA_DIR})
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/docs/manual ${QUILLAN_BUILD_DATA_DIR}/manual SYMBOLIC)
