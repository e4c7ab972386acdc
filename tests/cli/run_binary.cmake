# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the built tramelo-convert once and checks its exit code and output.
#   cmake -DTOOL=<path> -DARGS=<arguments separated by |> -DCODE=<exit code>
#         [-DSTDOUT=<regex>] [-DSTDERR=<regex>] [-DLINES=<count>] [-DINPUT=<file>]
#         [-DLOCALE=<locale the run needs>] [-DTEXTS=<path>] -P run_binary.cmake
# The output regexes must match the whole stream; an empty one (-DSTDOUT=)
# expects the stream to be empty, an absent one leaves it unchecked. LINES is
# the number of lines standard output must have, each ended with a newline.
# With TEXTS, the program
# that prints the texts the runs expect (expected_texts.cpp), "@{name}" or
# "@{name argument}" in ARGS, STDOUT and STDERR stands for the text it prints
# for that name; in STDOUT and STDERR it matches that text literally.

# The value of text with every @{...} replaced; quoted for a regex when
# as_regex is true.
function(expand_texts text as_regex out_var)
    while(text MATCHES "@{([a-z_]+)( [^}]*)?}")
        set(token "${CMAKE_MATCH_0}")
        set(name "${CMAKE_MATCH_1}")
        string(STRIP "${CMAKE_MATCH_2}" argument)
        if(NOT DEFINED TEXTS)
            message(FATAL_ERROR "${token} needs -DTEXTS=<program>")
        endif()
        execute_process(COMMAND "${TEXTS}" ${name} ${argument}
            RESULT_VARIABLE code
            OUTPUT_VARIABLE value)
        if(NOT code EQUAL 0)
            message(FATAL_ERROR "${TEXTS} gave no text for ${token}")
        endif()
        if(as_regex)
            foreach(special IN ITEMS "\\" "^" "$" "." "*" "+" "?" "[" "]" "(" ")" "|")
                string(REPLACE "${special}" "\\${special}" value "${value}")
            endforeach()
        endif()
        string(REPLACE "${token}" "${value}" text "${text}")
    endwhile()
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()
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

expand_texts("${ARGS}" FALSE ARGS)
foreach(stream STDOUT STDERR)
    if(DEFINED ${stream})
        expand_texts("${${stream}}" TRUE ${stream})
    endif()
endforeach()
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
if(DEFINED LINES)
    string(REGEX MATCHALL "\n" newlines "${out}")
    list(LENGTH newlines count)
    if(NOT count EQUAL LINES OR (NOT out STREQUAL "" AND NOT out MATCHES "\n$"))
        message(SEND_ERROR "stdout has ${count} lines ended with a newline, expected ${LINES}")
    endif()
endif()
message("stdout: [${out}]\nstderr: [${err}]")
