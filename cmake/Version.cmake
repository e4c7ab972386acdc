# SPDX-License-Identifier: GPL-3.0-or-later
# The release: its version is project(VERSION) in the top CMakeLists.txt and
# nowhere else; its date is set here. Both programs (the windows' captions
# too), the man pages, the AppStream file, the Debian changelog and the
# package take them from here.
#
# Also the build settings that keep the packaged files independent of where
# and when they were built.

# The date of release 1.0, the one the about window shows ("Datum: 2.11.2004").
set(TRAMELO_RELEASE_DATE 2004-11-02)

# The release date as a Debian changelog / RFC 5322 date, at noon UTC
# ("Tue, 02 Nov 2004 12:00:00 +0000"), through the days-from-civil algorithm so
# that the weekday follows from TRAMELO_RELEASE_DATE alone.
function(tramelo_rfc5322_date iso_date out_var)
    string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" matched "${iso_date}")
    if(NOT matched)
        message(FATAL_ERROR "Release date '${iso_date}' is not YYYY-MM-DD")
    endif()
    set(year ${CMAKE_MATCH_1})
    set(month ${CMAKE_MATCH_2})
    set(day ${CMAKE_MATCH_3})
    # No leading zeros for math().
    string(REGEX REPLACE "^0" "" month "${month}")
    string(REGEX REPLACE "^0" "" day "${day}")
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
        math(EXPR month_index "${month} + 9")
    else()
        math(EXPR month_index "${month} - 3")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${month_index} + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    math(EXPR epoch "${days} * 86400 + 43200")
    # string(TIMESTAMP) formats SOURCE_DATE_EPOCH when it is set, in the C locale.
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    string(TIMESTAMP formatted "%a, %d %b %Y %H:%M:%S +0000" UTC)
    string(TIMESTAMP check "%Y-%m-%d" UTC)
    if(saved STREQUAL "")
        unset(ENV{SOURCE_DATE_EPOCH})
    else()
        set(ENV{SOURCE_DATE_EPOCH} "${saved}")
    endif()
    if(NOT check STREQUAL iso_date)
        message(FATAL_ERROR "Release date '${iso_date}' is not a date of the calendar")
    endif()
    set(${out_var} "${formatted}" PARENT_SCOPE)
    set(${out_var}_EPOCH ${epoch} PARENT_SCOPE)
endfunction()
tramelo_rfc5322_date(${TRAMELO_RELEASE_DATE} TRAMELO_RELEASE_DATE_RFC5322)
string(SUBSTRING ${TRAMELO_RELEASE_DATE} 0 4 TRAMELO_RELEASE_YEAR)
# As the about window writes it: day.month.year without leading zeros ("2.11.2004").
string(REGEX REPLACE "^([0-9]+)-0?([0-9]+)-0?([0-9]+)$" "\\3.\\2.\\1"
    TRAMELO_RELEASE_DATE_SHOWN ${TRAMELO_RELEASE_DATE})

# tramelo/version.h: the version and release date for C++.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
    ${PROJECT_BINARY_DIR}/generated/include/tramelo/version.h @ONLY)
add_library(tramelo_version INTERFACE)
add_library(tramelo::version ALIAS tramelo_version)
target_include_directories(tramelo_version INTERFACE ${PROJECT_BINARY_DIR}/generated/include)

# No build or source folder in the binaries (__FILE__, debug information): the
# same sources give the same files wherever they are built. Both folders become
# "." as in Debian's own builds; the build folder is usually inside the source
# folder, and GCC and Clang try the longer, last map first.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(
        "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
endif()

# Installed folders are rwxr-xr-x whatever the umask of the one who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
