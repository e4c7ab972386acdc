# SPDX-License-Identifier: GPL-3.0-or-later
# Which implementation of the extended-precision type the core computes with.
#
#   TRAMELO_EXTENDED=auto   (default) native where long double is the x87
#                           80-bit format (x86-64, i386), else mpfr
#   TRAMELO_EXTENDED=native the x87 long double; a configure error elsewhere
#   TRAMELO_EXTENDED=mpfr   GNU MPFR held to the 80-bit format, on any target
#
# Both give the same bits. Sets TRAMELO_EXTENDED_IMPLEMENTATION to the one
# chosen, and TRAMELO_EXTENDED_IMPLEMENTATIONS to every one this target can
# build (the tests hold them against each other). tramelo::mpfr is GNU MPFR
# with GMP, for the core and the tests.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

set(TRAMELO_EXTENDED auto CACHE STRING
    "Extended-precision arithmetic: auto, native (x87 long double) or mpfr")
set_property(CACHE TRAMELO_EXTENDED PROPERTY STRINGS auto native mpfr)

# Compile-only, so that it answers for the target when cross compiling too.
block(SCOPE_FOR VARIABLES)
    set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
    check_cxx_source_compiles([=[
#include <limits>
using L = std::numeric_limits<long double>;
static_assert(L::radix == 2 && L::digits == 64 && L::max_exponent == 16384 &&
              L::min_exponent == -16381 && L::has_denorm == std::denorm_present,
              "long double is not the x87 80-bit format");
int main() { return 0; }
]=] TRAMELO_LONG_DOUBLE_IS_X87)
endblock()

if(TRAMELO_EXTENDED STREQUAL "auto")
    if(TRAMELO_LONG_DOUBLE_IS_X87)
        set(TRAMELO_EXTENDED_IMPLEMENTATION native)
    else()
        set(TRAMELO_EXTENDED_IMPLEMENTATION mpfr)
    endif()
elseif(TRAMELO_EXTENDED STREQUAL "native")
    if(NOT TRAMELO_LONG_DOUBLE_IS_X87)
        message(FATAL_ERROR "TRAMELO_EXTENDED=native needs long double to be the x87 80-bit "
            "format (64-bit significand), and on this target (${CMAKE_SYSTEM_PROCESSOR}) it "
            "is not. Configure with -DTRAMELO_EXTENDED=auto or -DTRAMELO_EXTENDED=mpfr.")
    endif()
    set(TRAMELO_EXTENDED_IMPLEMENTATION native)
elseif(TRAMELO_EXTENDED STREQUAL "mpfr")
    set(TRAMELO_EXTENDED_IMPLEMENTATION mpfr)
else()
    message(FATAL_ERROR
        "TRAMELO_EXTENDED is '${TRAMELO_EXTENDED}'; it must be auto, native or mpfr.")
endif()

set(TRAMELO_EXTENDED_IMPLEMENTATIONS mpfr)
if(TRAMELO_LONG_DOUBLE_IS_X87)
    list(PREPEND TRAMELO_EXTENDED_IMPLEMENTATIONS native)
endif()
message(STATUS "Extended precision: ${TRAMELO_EXTENDED_IMPLEMENTATION} "
               "(TRAMELO_EXTENDED=${TRAMELO_EXTENDED})")

find_path(MPFR_INCLUDE_DIR mpfr.h)
find_library(MPFR_LIBRARY mpfr)
find_library(GMP_LIBRARY gmp)
if(MPFR_INCLUDE_DIR AND MPFR_LIBRARY AND GMP_LIBRARY)
    add_library(tramelo_mpfr INTERFACE)
    add_library(tramelo::mpfr ALIAS tramelo_mpfr)
    target_include_directories(tramelo_mpfr SYSTEM INTERFACE ${MPFR_INCLUDE_DIR})
    target_link_libraries(tramelo_mpfr INTERFACE ${MPFR_LIBRARY} ${GMP_LIBRARY})
elseif(TRAMELO_EXTENDED_IMPLEMENTATION STREQUAL "mpfr")
    message(FATAL_ERROR "the mpfr implementation needs GNU MPFR and GMP (Debian: "
                        "libmpfr-dev, libgmp-dev)")
endif()
