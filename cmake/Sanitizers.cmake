# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzing support: libFuzzer targets and coverage instrumentation of the code
# under test. The sanitizers themselves (AddressSanitizer, UBSan) are chosen
# by the configure preset "asan" through CMAKE_CXX_FLAGS, so that every target
# of the tree, tests and windows included, is built with them.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TRAMELO_BUILD_FUZZERS needs clang (libFuzzer); "
                        "use the preset: cmake --preset asan")
endif()

# Whether every program of the tree links the AddressSanitizer runtime, which
# also supplies the coverage callbacks that instrumented code calls.
if("${CMAKE_CXX_FLAGS}" MATCHES "-fsanitize=[^ ]*address")
    set(TRAMELO_TREE_HAS_ASAN ON)
else()
    set(TRAMELO_TREE_HAS_ASAN OFF)
endif()

# Lets libFuzzer see the branches of a library under test, not only those of
# the fuzz target. Programs that aren't fuzz targets still link the library;
# they get the callbacks' empty defaults from the sanitizer runtime, so this is
# only safe when the whole tree is built with AddressSanitizer.
function(tramelo_instrument_for_fuzzing target)
    if(TRAMELO_TREE_HAS_ASAN)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    else()
        message(WARNING "${target} is not instrumented for coverage: build with "
                        "-fsanitize=address (cmake --preset asan) for useful fuzzing")
    endif()
endfunction()

# A libFuzzer executable with AddressSanitizer and UBSan, whatever the rest of
# the tree is built with.
function(tramelo_add_fuzzer target)
    add_executable(${target} ${ARGN})
    set(flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
              -fno-omit-frame-pointer)
    target_compile_options(${target} PRIVATE ${flags})
    target_link_options(${target} PRIVATE ${flags})
    target_link_libraries(${target} PRIVATE tramelo::warnings tramelo::fp)
endfunction()
