# SPDX-License-Identifier: GPL-3.0-or-later
# Interface targets that every target of the project links to.

# Warnings: on everywhere, errors nowhere (a new compiler must not break the build).
add_library(tramelo_warnings INTERFACE)
add_library(tramelo::warnings ALIAS tramelo_warnings)
target_compile_options(tramelo_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion>)

# Floating point: the results are specified to the last bit, so the compiler may
# neither reassociate (-ffast-math) nor fuse a multiply and an add into one rounding.
add_library(tramelo_fp INTERFACE)
add_library(tramelo::fp ALIAS tramelo_fp)
target_compile_options(tramelo_fp INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-ffp-contract=off -fno-fast-math>)

foreach(flags_var CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_RELEASE CMAKE_CXX_FLAGS_DEBUG
        CMAKE_CXX_FLAGS_RELWITHDEBINFO)
    if("${${flags_var}}" MATCHES "fast-math|Ofast")
        message(FATAL_ERROR "${flags_var} asks for fast math; the conversions must be exact")
    endif()
endforeach()
