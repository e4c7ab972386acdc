# SPDX-License-Identifier: GPL-3.0-or-later
# The value of a desktop file's Exec key that starts the program at a given
# absolute path, whatever characters the path holds. The installed desktop
# file names its program this way (cmake/Packaging.cmake).
#
# Run on its own, it writes the value for one path to a file:
#   cmake -DPROGRAM=<path> -DOUTPUT=<file> -P cmake/DesktopExec.cmake
include_guard(GLOBAL)

# A path with a blank or another character that Exec reserves is quoted, and
# in the quotes '"', '`', '$' and '\' take a backslash. '%' is doubled, as the
# field codes want (GLib, though, looks for the program before it reads them,
# so it does not find one under a path with '%'). Then every backslash is
# doubled once more and a tab written as \t, because a desktop file's string
# values escape them too; other control characters have no place there.
function(tramelo_desktop_exec program out_var)
    foreach(code RANGE 1 127)
        if(code EQUAL 9 OR (code GREATER 31 AND code LESS 127))
            continue()
        endif()
        string(ASCII ${code} control)
        string(FIND "${program}" "${control}" at)
        if(at GREATER_EQUAL 0)
            message(FATAL_ERROR "a desktop file can't name ${program}: its path has a control character")
        endif()
    endforeach()
    string(REPLACE "%" "%%" exec "${program}")
    if(exec MATCHES "[ \t\"'\\><~|&;$*?#()`]")
        string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" exec "${exec}")
        string(REPLACE "\\" "\\\\" exec "${exec}")
        string(REPLACE "\t" "\\t" exec "${exec}")
        set(exec "\"${exec}\"")
    endif()
    set(${out_var} "${exec}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    tramelo_desktop_exec("${PROGRAM}" exec)
    file(WRITE "${OUTPUT}" "${exec}")
endif()
