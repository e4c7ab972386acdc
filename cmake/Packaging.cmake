# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop integration, documentation and the Debian package.
#
# `cmake --install` lays out:
#   bin/tramelo, bin/tramelo-convert
#   share/tramelo/Help.html                       (resources/)
#   share/icons/hicolor/{64x64,256x256}/apps/tramelo.png, scalable/apps/tramelo.svg
#   share/applications/org.example.Tramelo.desktop
#   share/metainfo/org.example.Tramelo.metainfo.xml
#   share/man/man1/tramelo.1.gz, share/man/man1/tramelo-convert.1.gz
#   share/doc/tramelo/copyright, share/doc/tramelo/changelog.gz
#   share/bash-completion/completions/tramelo-convert
#   share/fish/vendor_completions.d/tramelo-convert.fish
#   libexec/tramelo/tramelo-search, libexec/tramelo/tramelo-search-clipboard,
#   share/dbus-1/services/org.example.Tramelo.SearchProvider.service,
#   share/gnome-shell/search-providers/org.example.Tramelo.search-provider.ini,
#   share/krunner/dbusplugins/org.example.Tramelo.desktop   (search/)
# and `cpack` (run in the build folder) makes a .deb of the same tree under /usr.
# The version and the release date come from cmake/Version.cmake.

# The author's web page, project(HOMEPAGE_URL); the about window's link opens it.
set(TRAMELO_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(TRAMELO_CONTACT "Tramelo developers <tramelo@example.org>")
# The README's screenshot as the web page serves it, for software centres.
set(TRAMELO_SCREENSHOT_URL "https://tramelo.example.org/screenshot.png")

set(tramelo_generated ${PROJECT_BINARY_DIR}/packaging)

# The package's summary and description, from packaging/description.txt: its
# first line that is not a comment (a line starting with "#") is the summary,
# which the manual page of tramelo also gives as the program's one-line
# description; the lines after it are the description, as apt shows it.
file(READ ${PROJECT_SOURCE_DIR}/packaging/description.txt tramelo_description)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
    CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/description.txt)
string(REGEX REPLACE "\n#[^\n]*" "" tramelo_description "\n${tramelo_description}")
string(REGEX REPLACE "^\n" "" tramelo_description "${tramelo_description}")
string(REGEX REPLACE "\n+$" "" tramelo_description "${tramelo_description}")
string(FIND "${tramelo_description}" "\n" summary_end)
string(SUBSTRING "${tramelo_description}" 0 ${summary_end} TRAMELO_SUMMARY)
math(EXPR summary_end "${summary_end} + 1")
string(SUBSTRING "${tramelo_description}" ${summary_end} -1 TRAMELO_DESCRIPTION)

# Fills in the @VARIABLES@ of a template and leaves out its leading comment
# lines (those starting with "#"), for formats that have no comments of their own.
function(tramelo_configure_data template output)
    file(READ ${template} text)
    string(REGEX REPLACE "^(#[^\n]*\n)+" "" text "${text}")
    file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
endfunction()

# Compresses a file as Debian wants it: at most compression, and without the
# name and time that would make two builds differ.
find_program(TRAMELO_GZIP gzip REQUIRED)
function(tramelo_gzip input output)
    execute_process(COMMAND ${TRAMELO_GZIP} -9 -n -c ${input}
        OUTPUT_FILE ${output} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip ${input} failed")
    endif()
endfunction()

# The width and height of a PNG image, from its header.
function(tramelo_png_size file width_var height_var)
    file(READ ${file} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${header} 0 8 width)
    string(SUBSTRING ${header} 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    set(${width_var} ${width} PARENT_SCOPE)
    set(${height_var} ${height} PARENT_SCOPE)
endfunction()

# Manual pages: hand-written roff, gzip'd as installed.
set(tramelo_man_pages tramelo-convert)
if(TRAMELO_BUILD_GUI)
    list(APPEND tramelo_man_pages tramelo)
endif()
foreach(page IN LISTS tramelo_man_pages)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${page}.1.in
        ${tramelo_generated}/man/${page}.1 @ONLY)
    tramelo_gzip(${tramelo_generated}/man/${page}.1 ${tramelo_generated}/man/${page}.1.gz)
    install(FILES ${tramelo_generated}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The copyright file (DEP-5) and the Debian changelog of a native package.
tramelo_configure_data(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${tramelo_generated}/copyright)
tramelo_configure_data(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${tramelo_generated}/changelog)
tramelo_gzip(${tramelo_generated}/changelog ${tramelo_generated}/changelog.gz)
install(FILES ${tramelo_generated}/copyright ${tramelo_generated}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tramelo)

# Shell completion for tramelo-convert; both scripts ask the program for its words.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/tramelo-convert.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME tramelo-convert)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/tramelo-convert.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

if(TRAMELO_BUILD_GUI)
    # The desktop file names the installed program by its full path: GLib,
    # and so GNOME Shell with the search provider that names this file,
    # ignores a desktop file whose program is not found, and a prefix's bin/
    # need not be on PATH. So it is written when installing, for the prefix
    # installed to (cpack installs to /usr under a staging DESTDIR).
    if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
        set(bin_dir "${CMAKE_INSTALL_BINDIR}")
    else()
        set(bin_dir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
    endif()
    set(desktop_file ${tramelo_generated}/install/org.example.Tramelo.desktop)
    install(CODE "
        include(\"${PROJECT_SOURCE_DIR}/cmake/ExecValue.cmake\")
        tramelo_desktop_exec(\"${bin_dir}/$<TARGET_FILE_NAME:tramelo>\" TRAMELO_DESKTOP_EXEC)
        configure_file(\"${PROJECT_SOURCE_DIR}/packaging/org.example.Tramelo.desktop.in\"
            \"${desktop_file}\" @ONLY)")
    install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The README's screenshot, by its size.
    tramelo_png_size(${PROJECT_SOURCE_DIR}/docs/screenshot.png
        TRAMELO_SCREENSHOT_WIDTH TRAMELO_SCREENSHOT_HEIGHT)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
        CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/screenshot.png)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/org.example.Tramelo.metainfo.xml.in
        ${tramelo_generated}/org.example.Tramelo.metainfo.xml @ONLY)
    install(FILES ${tramelo_generated}/org.example.Tramelo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Reproducible packages: CPack stamps every member of the .deb with
# SOURCE_DATE_EPOCH when it is set. When it is not, this file, which cpack
# reads before it packs, sets it to the time of the last commit (or, outside a
# git checkout, to the release date).
file(CONFIGURE OUTPUT ${tramelo_generated}/CPackProjectConfig.cmake CONTENT [=[
# Generated by cmake/Packaging.cmake.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    execute_process(COMMAND git -C "@PROJECT_SOURCE_DIR@" log -1 --format=%ct
        OUTPUT_VARIABLE tramelo_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE tramelo_git_failed ERROR_QUIET)
    if(tramelo_git_failed OR NOT tramelo_commit_time MATCHES "^[0-9]+$")
        set(tramelo_commit_time @TRAMELO_RELEASE_DATE_RFC5322_EPOCH@)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${tramelo_commit_time})
endif()
# A cross build's package: dpkg-shlibdeps looks for the libraries of the
# package's architecture (/usr/lib/<multiarch>), not the machine's.
if(NOT "@TRAMELO_DEBIAN_ARCHITECTURE@" STREQUAL "")
    set(ENV{DEB_HOST_ARCH} "@TRAMELO_DEBIAN_ARCHITECTURE@")
endif()
]=] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${tramelo_generated}/CPackProjectConfig.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tramelo)
set(CPACK_PACKAGE_VENDOR "Tramelo developers")
set(CPACK_PACKAGE_CONTACT "${TRAMELO_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${TRAMELO_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${TRAMELO_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TRAMELO_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# A cross build's toolchain file names the architecture (cmake/toolchains/);
# otherwise it is the machine's, as dpkg gives it.
if(TRAMELO_DEBIAN_ARCHITECTURE)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TRAMELO_DEBIAN_ARCHITECTURE})
else()
    find_program(TRAMELO_DPKG dpkg)
    if(TRAMELO_DPKG)
        execute_process(COMMAND ${TRAMELO_DPKG} --print-architecture
            OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
endif()
# A package is built against the libraries of the release it is built on and
# needs that release's versions of them, so its file name says which release
# that is: tramelo_1.0_debian13_amd64.deb. The release is read from the build
# machine's os-release: its ID and VERSION_ID, or, for a development release
# that has no number yet (testing, sid), its ID and code name
# (tramelo_1.0_debian-forky_amd64.deb). -DTRAMELO_PACKAGE_RELEASE=NAME names
# another; an empty one leaves it out (tramelo_1.0_amd64.deb).
cmake_host_system_information(RESULT os_id QUERY DISTRIB_ID)
cmake_host_system_information(RESULT os_version_id QUERY DISTRIB_VERSION_ID)
cmake_host_system_information(RESULT os_codename QUERY DISTRIB_VERSION_CODENAME)
if(os_id AND os_version_id)
    set(release_tag "${os_id}${os_version_id}")
elseif(os_id AND os_codename)
    set(release_tag "${os_id}-${os_codename}")
else()
    set(release_tag "")
endif()
# Not cached, so that a machine upgraded to the next release names it.
if(NOT DEFINED TRAMELO_PACKAGE_RELEASE)
    set(TRAMELO_PACKAGE_RELEASE "${release_tag}")
endif()
if(TRAMELO_PACKAGE_RELEASE AND CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    set(CPACK_DEBIAN_FILE_NAME
        "tramelo_${PROJECT_VERSION}_${TRAMELO_PACKAGE_RELEASE}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb")
else()
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRAMELO_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages (dpkg-shlibdeps, from dpkg-dev) give the
# dependencies; libqt6gui6 among them also brings the JPEG plugin that reads
# the logo.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-dejavu-core, xdg-utils, qt6-wayland")
set(CPACK_STRIP_FILES ON)
include(CPack)
