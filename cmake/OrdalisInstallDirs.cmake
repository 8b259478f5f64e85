# Where `make install` and the Debian package put things, below the prefix:
#   bin/                       ordalis, ordamask, ordaprint
#   lib/ordalis/               the loadable modules (pictoaid.dle)
#   share/ordalis/             the shipped help files
#   share/man/man1/            the manual pages
#   share/applications/, share/icons/hicolor/scalable/apps/   desktop entry and icon
#   share/doc/ordalis/         README and licence
# The programs find their modules and data relative to their own directory; the two
# relative paths are compiled in (platform/runtime/shipped_files.cpp).
include(GNUInstallDirs)
set(ORDALIS_INSTALL_MODULEDIR lib/ordalis)
set(ORDALIS_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/ordalis)
cmake_path(RELATIVE_PATH ORDALIS_INSTALL_MODULEDIR BASE_DIRECTORY ${CMAKE_INSTALL_BINDIR}
           OUTPUT_VARIABLE ORDALIS_MODULES_FROM_BIN)
cmake_path(RELATIVE_PATH ORDALIS_INSTALL_DATADIR BASE_DIRECTORY ${CMAKE_INSTALL_BINDIR}
           OUTPUT_VARIABLE ORDALIS_DATA_FROM_BIN)
