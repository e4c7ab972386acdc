#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One environment, one decimal separator: the command-line tool and the main
# window (offscreen) must take the same separator from the same locale
# variables, and the one the table names.
#   tests/cli/regional_separator.sh TOOL [WINDOW_PROBE]
set -euo pipefail
tool=$1
probe=${2:-}
# shellcheck source=tests/support/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/test_lib.sh"

installed_locales=$(locale -a 2>/dev/null)
# locale -a spells "UTF-8" as "utf8" and "ISO-8859-2" as "iso88592".
installed() {
    local name
    name=$(printf '%s' "$1" | sed -e 's/\.UTF-8$/.utf8/' -e 's/\.ISO-8859-2$/.iso88592/')
    grep -qx -- "$name" <<<"$installed_locales"
}

# Runs a command with exactly the locale variables given (NAME=VALUE, an
# empty value kept as set-but-empty), every other LC_* and LANG removed.
run_in() {
    local unset=()
    local var
    for var in $(env | sed -n 's/^\(LC_[A-Z_]*\|LANG\|LANGUAGE\)=.*/\1/p'); do
        unset+=(-u "$var")
    done
    env "${unset[@]}" "$@"
}

# name | LC_ALL | LC_NUMERIC | LANG | separator | installed locales needed | locales that must be missing
# "-" leaves a variable unset, "''" sets it empty.
table="
nothing_set          | -                | -            | -                | .  | | 
c_all_over_czech     | C                | cs_CZ.UTF-8  | cs_CZ.UTF-8      | .  | cs_CZ.UTF-8 |
posix_lang           | -                | -            | POSIX            | .  | |
czech_lang           | -                | -            | cs_CZ.UTF-8      | ,  | cs_CZ.UTF-8 |
czech_all_over_c     | cs_CZ.UTF-8      | C            | C                | ,  | cs_CZ.UTF-8 |
c_numeric_over_czech | -                | C            | cs_CZ.UTF-8      | .  | cs_CZ.UTF-8 |
czech_numeric_missing_lang | -          | cs_CZ.UTF-8  | en_US.UTF-8      | ,  | cs_CZ.UTF-8 | en_US.UTF-8
empty_all_is_skipped | ''               | cs_CZ.UTF-8  | C                | ,  | cs_CZ.UTF-8 |
empty_all_and_numeric| ''               | ''           | cs_CZ.UTF-8      | ,  | cs_CZ.UTF-8 |
missing_all_over_czech | xx_XX.UTF-8    | cs_CZ.UTF-8  | cs_CZ.UTF-8      | .  | cs_CZ.UTF-8 |
german_missing       | -                | -            | de_DE.UTF-8      | .  | | de_DE.UTF-8
persian_missing      | -                | -            | fa_IR.UTF-8      | .  | | fa_IR.UTF-8
czech_latin2_missing | -                | -            | cs_CZ.ISO-8859-2 | .  | | cs_CZ.ISO-8859-2
made_up_locale       | xx_XX.UTF-8      | -            | -                | .  | |
pashto_arabic_separator | -             | -            | ps_AF.UTF-8      | ٫  | ps_AF.UTF-8 |
"

checked=0
trim() { sed -e 's/^ *//' -e 's/ *$//' <<<"$1"; }
while IFS='|' read -r name all numeric lang expected needed missing; do
    name=$(trim "$name")
    [ -n "$name" ] || continue
    expected=$(trim "$expected")
    skip=
    for locale in $(trim "$needed"); do
        installed "$locale" || skip="$locale is not installed (scripts/deps.sh generates it)"
    done
    for locale in $(trim "$missing"); do
        installed "$locale" && skip="$locale is installed here; the row is about a missing locale"
    done
    if [ -n "$skip" ]; then
        echo "skipped $name: $skip"
        continue
    fi
    vars=()
    for pair in "LC_ALL=$(trim "$all")" "LC_NUMERIC=$(trim "$numeric")" "LANG=$(trim "$lang")"; do
        case ${pair#*=} in
        -) ;;
        "''") vars+=("${pair%%=*}=") ;;
        *) vars+=("$pair") ;;
        esac
    done

    # The tool writes " 1" SEP "00000000000" for 1 m in m.
    result=$(run_in "${vars[@]}" "$tool" length 1 m m)
    tool_separator=${result#" 1"}
    tool_separator=${tool_separator%00000000000}
    window_separator=$tool_separator
    if [ -n "$probe" ]; then
        window_separator=$(run_in "${vars[@]}" QT_QPA_PLATFORM=offscreen "$probe")
    fi
    checked=$((checked + 1))
    if [ "$tool_separator" != "$expected" ] || [ "$window_separator" != "$expected" ]; then
        fail "$name (${vars[*]}): tool '$tool_separator', window '$window_separator', expected '$expected'"
    else
        echo "ok $name (${vars[*]}): '$expected'"
    fi
done <<<"$table"

echo "$checked environments checked${probe:+ through the tool and the window}"
finish "each gives the separator the table names"
