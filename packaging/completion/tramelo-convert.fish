# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for tramelo-convert: the options, the category (English key
# or Czech caption) and the units FROM and TO of the category already typed,
# all from the program itself (--help, --list, --list CATEGORY). fish quotes
# "n mile" and "gal(UK)" itself.

# Prints what the next word is: "option", "separator", "category", "unit
# CATEGORY", or nothing when nothing is to be completed there.
function __tramelo_convert_slot
    set -l tokens (commandline -opc)
    set -l mode convert
    set -l category
    set -l position 0
    set -l options_ended 0
    set -l separator_next 0
    for word in $tokens[2..-1]
        if test $separator_next -eq 1
            set separator_next 0
            continue
        end
        if test $position -eq 0 -a $options_ended -eq 0
            switch $word
                case --
                    set options_ended 1
                    continue
                case --separator
                    set separator_next 1
                    continue
                case --list
                    set mode list
                    continue
                case --batch
                    set mode batch
                    continue
                case -h --help --version
                    return
                case '-?*'
                    continue
            end
        end
        if test $position -eq 0
            set category $word
        end
        set position (math $position + 1)
    end
    if test $separator_next -eq 1
        echo separator
    else if test $position -eq 0 -a $options_ended -eq 0
        echo option
        test $mode != batch; and echo category
    else if test $position -eq 0
        test $mode != batch; and echo category
    else if test $mode = convert -a \( $position -eq 2 -o $position -eq 3 \)
        echo unit $category
    end
end

# The options of the program's --help, each with the description given there:
# the lines "  -h, --help     show this help" of its option list.
function __tramelo_convert_options
    set -l program $argv[1]
    for line in ($program --help </dev/null 2>/dev/null)
        set -l parts (string match -r -- '^  (-\S.*?)  +(\S.*)$' $line)
        or continue
        for option in (string match -ar -- '--?[a-z][a-z-]*' $parts[2])
            printf '%s\t%s\n' $option $parts[3]
        end
    end
end

# The candidates for the next word, with the other language's name as the
# description of a category. Options only once the word begins with "-".
function __tramelo_convert_candidates
    set -l program (commandline -opc)[1]
    for slot in (__tramelo_convert_slot)
        set -l fields (string split ' ' -- $slot)
        switch $fields[1]
            case option
                string match -q -- '-*' (commandline -ct); and __tramelo_convert_options $program
            case separator
                printf '%s\t%s\n' . point , comma
            case category
                for line in ($program --list </dev/null 2>/dev/null)
                    set -l pair (string split \t -- $line)
                    printf '%s\t%s\n' $pair[1] $pair[2] $pair[2] $pair[1]
                end
            case unit
                $program --list -- (string join ' ' -- $fields[2..-1]) </dev/null 2>/dev/null
        end
    end
end

# -k: in the program's order, which is the window's (and --help's for options).
complete -c tramelo-convert -f -k -a '(__tramelo_convert_candidates)'
