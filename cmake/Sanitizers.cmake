# SPDX-License-Identifier: GPL-3.0-or-later
# AddressSanitizer and UBSan, and the libFuzzer targets.
include_guard(GLOBAL)

# The sanitizers, for the whole tree when TRAMELO_ENABLE_SANITIZERS is on (the
# "asan" preset turns it on): an interface target that the conversion core
# links PUBLIC, so that every library, program and test built on the core is
# compiled with the same instrumentation and links the sanitizers' runtime. A
# target that does not link the core links tramelo::sanitizers itself.
add_library(tramelo_sanitizers INTERFACE)
add_library(tramelo::sanitizers ALIAS tramelo_sanitizers)
if(TRAMELO_ENABLE_SANITIZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang|GNU")
        message(FATAL_ERROR "TRAMELO_ENABLE_SANITIZERS needs clang or GCC")
    endif()
    target_compile_options(tramelo_sanitizers INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(tramelo_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

if(NOT TRAMELO_BUILD_FUZZERS)
    return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TRAMELO_BUILD_FUZZERS needs clang (libFuzzer); "
                        "use the preset: cmake --preset asan")
endif()

# Lets libFuzzer see the branches of a library under test, not only those of
# the fuzz target. Programs that aren't fuzz targets still link the library;
# they get the callbacks' empty defaults from the sanitizer runtime, so this is
# only safe when the whole tree is built with the sanitizers.
function(tramelo_instrument_for_fuzzing target)
    if(TRAMELO_ENABLE_SANITIZERS)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    else()
        message(WARNING "${target} is not instrumented for coverage: turn on "
                        "TRAMELO_ENABLE_SANITIZERS (cmake --preset asan) for useful fuzzing")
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
