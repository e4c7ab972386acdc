# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the built tramelo-convert once and checks its exit code and output.
#   cmake -DTOOL=<path> -DARGS=<arguments separated by |> -DCODE=<exit code>
#         [-DSTDOUT=<regex>] [-DSTDERR=<regex>] [-DINPUT=<file>]
#         [-DLOCALE=<locale the run needs>] -P run_binary.cmake
# The output regexes must match the whole stream.
if(DEFINED LOCALE)
    execute_process(COMMAND locale -a OUTPUT_VARIABLE installed)
    string(REPLACE "UTF-8" "utf8" wanted "${LOCALE}")
    string(FIND "${installed}" "${wanted}" found)
    if(found EQUAL -1)
        message("SKIPPED: locale ${LOCALE} is not installed (scripts/deps.sh generates it)")
        return()
    endif()
    set(ENV{LC_ALL} "${LOCALE}")
endif()

string(REPLACE "|" ";" args "${ARGS}")
set(input_option)
if(DEFINED INPUT)
    set(input_option INPUT_FILE "${INPUT}")
endif()
execute_process(COMMAND "${TOOL}" ${args}
    ${input_option}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)

if(NOT code STREQUAL CODE)
    message(SEND_ERROR "exit code ${code}, expected ${CODE}")
endif()
foreach(stream out err)
    string(TOUPPER "STD${stream}" expected_var)
    if(DEFINED ${expected_var} AND NOT "${${stream}}" MATCHES "^${${expected_var}}$")
        message(SEND_ERROR "std${stream} does not match ^${${expected_var}}$")
    endif()
endforeach()
message("stdout: [${out}]\nstderr: [${err}]")
