# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop integration and the Debian package.
#
# `cmake --install` lays out:
#   bin/tramelo, bin/tramelo-convert
#   share/tramelo/Help.html                       (resources/)
#   share/icons/hicolor/{64x64,256x256}/apps/tramelo.png, scalable/apps/tramelo.svg
#   share/applications/org.example.Tramelo.desktop
#   share/metainfo/org.example.Tramelo.metainfo.xml
# and `cpack` (run in the build folder) makes a .deb of the same tree under /usr.

if(TRAMELO_BUILD_GUI)
    # The program finds its help page as ../share/tramelo/Help.html from its own folder.
    file(RELATIVE_PATH tramelo_data_from_bin
        ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR})
    if(NOT tramelo_data_from_bin STREQUAL "../share")
        message(WARNING "The installed program looks for its help page in ../share/tramelo, "
            "but the data folder is ${tramelo_data_from_bin} from the program's folder")
    endif()

    install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.example.Tramelo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.example.Tramelo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tramelo)
set(CPACK_PACKAGE_VENDOR "Tramelo developers")
set(CPACK_PACKAGE_CONTACT "Tramelo developers <tramelo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exact desktop unit converter with a Czech user interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Converts one value between units of length, area, volume, mass, temperature\n"
    "and speed (32 units), each held by its exact definition. Includes the\n"
    "command-line tool tramelo-convert.")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://tramelo.example.org")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tramelo developers <tramelo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages (dpkg-shlibdeps, from dpkg-dev) give the
# dependencies; libqt6gui6 among them also brings the JPEG plugin that reads
# the logo.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-dejavu-core, xdg-utils, qt6-wayland")
set(CPACK_STRIP_FILES ON)
include(CPack)
