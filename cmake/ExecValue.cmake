# SPDX-License-Identifier: GPL-3.0-or-later
# The value of an Exec key that starts the program at a given absolute path,
# whatever characters the path holds: in a desktop file (GLib, and so GNOME
# Shell, reads it) and in a D-Bus service file (the bus reads it when a
# desktop's search asks for the provider). The installed files name their
# programs this way (cmake/Packaging.cmake, search/CMakeLists.txt).
#
# Run on its own, it writes the value for one path to a file; KIND is
# desktop or dbus-service:
#   cmake -DKIND=<kind> -DPROGRAM=<path> -DOUTPUT=<file> -P cmake/ExecValue.cmake
include_guard(GLOBAL)

# Both files are lines of text: a path with a control character other than
# a tab can't be written into them.
function(tramelo_exec_refuse_control_characters program)
    foreach(code RANGE 1 127)
        if(code EQUAL 9 OR (code GREATER 31 AND code LESS 127))
            continue()
        endif()
        string(ASCII ${code} control)
        string(FIND "${program}" "${control}" at)
        if(at GREATER_EQUAL 0)
            message(FATAL_ERROR "an Exec key can't name ${program}: its path has a control character")
        endif()
    endforeach()
endfunction()

# Desktop file: a path with a blank or another character that Exec reserves
# is quoted, and in the quotes '"', '`', '$' and '\' take a backslash. '%' is
# doubled, as the field codes want (GLib, though, looks for the program
# before it reads them, so it does not find one under a path with '%'). Then
# every backslash is doubled once more and a tab written as \t, because a
# desktop file's string values escape them too.
function(tramelo_desktop_exec program out_var)
    tramelo_exec_refuse_control_characters("${program}")
    string(REPLACE "%" "%%" exec "${program}")
    if(exec MATCHES "[ \t\"'\\><~|&;$*?#()`]")
        string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" exec "${exec}")
        string(REPLACE "\\" "\\\\" exec "${exec}")
        string(REPLACE "\t" "\\t" exec "${exec}")
        set(exec "\"${exec}\"")
    endif()
    set(${out_var} "${exec}" PARENT_SCOPE)
endfunction()

# D-Bus service file: the bus splits Exec into words as a shell does, without
# expanding anything. A path of other characters than letters, digits and
# "/._+-" is put in single quotes, where every character stands for itself;
# a single quote of the path closes them, comes in double quotes and opens
# them again. The bus reads a backslash in the file as the start of an escape,
# so each is doubled.
function(tramelo_dbus_service_exec program out_var)
    tramelo_exec_refuse_control_characters("${program}")
    set(exec "${program}")
    if(exec MATCHES "[^A-Za-z0-9/._+-]")
        string(REPLACE "'" "'\"'\"'" exec "${exec}")
        string(REPLACE "\\" "\\\\" exec "${exec}")
        set(exec "'${exec}'")
    endif()
    set(${out_var} "${exec}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(KIND STREQUAL "desktop")
        tramelo_desktop_exec("${PROGRAM}" exec)
    elseif(KIND STREQUAL "dbus-service")
        tramelo_dbus_service_exec("${PROGRAM}" exec)
    else()
        message(FATAL_ERROR "KIND is desktop or dbus-service, not '${KIND}'")
    endif()
    file(WRITE "${OUTPUT}" "${exec}")
endif()
