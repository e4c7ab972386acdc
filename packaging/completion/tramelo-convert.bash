# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for tramelo-convert.
#
# Completes the options, the category (English key or Czech caption) and the
# units FROM and TO of the category already typed. The words come from the
# program itself (--help, --list, --list CATEGORY), so they follow the
# catalogue of the installed version. Unit names with blanks or shell
# characters ("n mile", "gal(UK)") are inserted quoted as the word typed so far
# calls for: escaped with backslashes, or inside the quotes the user opened.

# Removes the shell's quoting from a word as typed (backslashes, '...', "...")
# into the variable _tramelo_convert_word, without evaluating anything.
# shellcheck disable=SC1003 # '\' is a backslash
_tramelo_convert_dequote() {
    local text=$1 result='' quote='' char
    local -i i
    for ((i = 0; i < ${#text}; i++)); do
        char=${text:i:1}
        if [[ $quote == "'" ]]; then
            if [[ $char == "'" ]]; then quote=''; else result+=$char; fi
        elif [[ $quote == '"' ]]; then
            if [[ $char == '"' ]]; then
                quote=''
            elif [[ $char == '\' && ${text:i+1:1} == [\$\`\"\\] ]]; then
                result+=${text:i+1:1}
                i+=1
            else
                result+=$char
            fi
        elif [[ $char == "'" || $char == '"' ]]; then
            quote=$char
        elif [[ $char == '\' ]]; then
            result+=${text:i+1:1}
            i+=1
        else
            result+=$char
        fi
    done
    _tramelo_convert_word=$result
}

# Adds the candidates that begin with the word being completed to COMPREPLY,
# quoted for the command line. $1 is the raw word, the rest the candidates.
_tramelo_convert_offer() {
    local raw=$1 candidate
    shift
    _tramelo_convert_dequote "$raw"
    local typed=$_tramelo_convert_word
    # An opened quote that is still open: readline completes inside it and
    # closes it, so the candidate goes in as it is (a ' can't be in '...').
    local open_quote=''
    if [[ $raw == \'* && $raw != *\'*\'* ]]; then
        open_quote="'"
    elif [[ $raw == \"* && ${raw:1} != *\"* ]]; then
        open_quote='"'
    fi
    for candidate in "$@"; do
        [[ $candidate == "$typed"* ]] || continue
        case $open_quote in
        "'") [[ $candidate == *\'* ]] || COMPREPLY+=("$candidate") ;;
        '"')
            candidate=${candidate//\\/\\\\}
            candidate=${candidate//\"/\\\"}
            candidate=${candidate//\$/\\\$}
            candidate=${candidate//\`/\\\`}
            COMPREPLY+=("$candidate")
            ;;
        *)
            # Backslashes only where the shell needs them ("n\ mile",
            # "gal\(UK\)"), not in "m^2" or "Délka".
            if [[ $candidate == *[[:space:]\'\"\\\$\`\|\&\;\<\>\(\)\[\]\*\?\!\#\{\}]* ||
                $candidate == '~'* ]]; then
                printf -v candidate '%q' "$candidate"
            fi
            COMPREPLY+=("$candidate")
            ;;
        esac
    done
}

_tramelo_convert() {
    # The program as typed, which may be a build's copy.
    _tramelo_convert_dequote "${COMP_WORDS[0]}"
    local program=$_tramelo_convert_word
    # shellcheck disable=SC2088 # a literal tilde, as typed
    [[ $program == '~/'* ]] && program=$HOME/${program#'~/'}
    local current=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()

    # Where the word being completed stands: options come only before the
    # category; after it come VALUE, FROM and TO.
    local mode=convert category='' word
    local -i i position=0 options_ended=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((position == 0 && !options_ended)); then
            case $word in
            --) options_ended=1; continue ;;
            --separator)
                # bash splits "--separator=C" into three words.
                if [[ ${COMP_WORDS[i + 1]-} == = ]]; then i+=2; else i+=1; fi
                continue
                ;;
            --list) mode=list; continue ;;
            --batch) mode='batch'; continue ;;
            -h | --help | --version) return 0 ;;
            -?*) continue ;;
            esac
        fi
        if ((position == 0)); then
            _tramelo_convert_dequote "$word"
            category=$_tramelo_convert_word
        fi
        position+=1
    done
    # The value of --separator: the two separators in use.
    if ((position == 0 && !options_ended && COMP_CWORD > 1)) &&
        [[ ${COMP_WORDS[COMP_CWORD - 1]} == --separator ]]; then
        _tramelo_convert_offer "$current" . ,
        return 0
    fi

    local -a words=()
    local line
    if ((position == 0 && !options_ended)) && [[ $current == -* ]]; then
        # The long options of the program's --help.
        while IFS= read -r line; do
            words+=("$line")
        done < <("$program" --help </dev/null 2>/dev/null | grep -oE -- '(^|[ ,])--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort -u)
        _tramelo_convert_offer "$current" "${words[@]}"
        return 0
    fi
    [[ $mode == batch ]] && return 0
    if ((position == 0)); then
        # The categories: each key and each Czech caption.
        local key caption
        while IFS=$'\t' read -r key caption; do
            words+=("$key")
            [[ -n $caption ]] && words+=("$caption")
        done < <("$program" --list </dev/null 2>/dev/null)
        _tramelo_convert_offer "$current" "${words[@]}"
        return 0
    fi
    # FROM and TO: the units of the category, in list order.
    if [[ $mode == convert ]] && ((position == 2 || position == 3)); then
        while IFS= read -r line; do
            words+=("$line")
        done < <("$program" --list -- "$category" </dev/null 2>/dev/null)
        _tramelo_convert_offer "$current" "${words[@]}"
    fi
    return 0
}

complete -F _tramelo_convert tramelo-convert
