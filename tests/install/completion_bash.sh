#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of tramelo-convert, called as bash calls it: COMP_WORDS
# and COMP_CWORD set as for the command line typed so far (each word as typed,
# quotes and backslashes included), COMPREPLY read back. Then the same through
# readline in a real interactive bash on a terminal (completion_pty.py).
#
#   completion_bash.sh <tramelo-convert> <completion script> <completion_pty.py>
set -uo pipefail
tool=$1
script=$2
pty_driver=$3
# shellcheck source=tests/support/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/test_lib.sh"

# shellcheck source=/dev/null
source "$script"

# check NAME EXPECTED WORD...: completes the last WORD; EXPECTED is COMPREPLY
# joined with "|".
check() {
    local name=$1 expected=$2
    shift 2
    COMP_WORDS=("$tool" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tramelo_convert
    local got
    got=$(IFS='|'; echo "${COMPREPLY[*]}")
    if [ "$got" = "$expected" ]; then
        echo "ok   $name"
    else
        fail "$name: tramelo-convert $* <Tab> gave '$got', expected '$expected'"
    fi
}

# The words expected come from the program: the categories and units from
# --list, the options from --help. The quoting cases escape the units' blanks
# and parentheses as the command line needs them.
# units CATEGORY [PREFIX]: the category's units that begin with PREFIX.
units() {
    "$tool" --list "$1" | awk -v prefix="${2-}" 'index($0, prefix) == 1' | paste -sd'|'
}
escaped() { sed -E 's/([ ()])/\\\1/g'; }
categories=$("$tool" --list | tr '\t' '\n' | paste -sd'|')
options=$("$tool" --help | grep -oE -- '(^|[ ,])--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort -u |
    paste -sd'|')
[[ -n $categories && -n $options && -n $(units mass) ]] ||
    fail_now "$tool printed no categories, units or options"
# The quoting cases are each about a unit name of a shape: with a blank,
# parentheses, a caret, a degree sign.
for shape in 'length|n| ' 'length|n m| ' 'volume|gal|(' 'volume|gal(U|(' 'volume|liq|(' 'area|m|^' 'temperature|°|°'; do
    IFS='|' read -r category prefix character <<<"$shape"
    [[ $(units "$category" "$prefix") == *"$character"* ]] ||
        fail "the quoting cases need a $category unit beginning with '$prefix' that holds '$character'"
done

check category_key temperature te
check category_caption Délka D
check two_captions 'Obsah|Objem' Ob
check every_category "$categories" ''
check mass_units "$(units mass)" mass 1 ''
check units_of_caption "$(units mass)" Hmotnost 1 lb ''
check to_after_from "$(units speed)" speed 1 mph ''
check negative_value_is_no_option "$(units speed)" speed -5 ''
check blank_escaped "$(units length n | escaped)" length 1 mile n
check blank_after_backslash "$(units length 'n m' | escaped)" length 1 mile 'n\ m'
check blank_in_double_quotes "$(units length n)" length 1 mile '"n'
check blank_in_single_quotes "$(units length n)" length 1 mile "'n"
check parentheses_escaped "$(units volume gal | escaped)" volume 1 gal
check parentheses_after_backslash "$(units volume 'gal(U' | escaped)" volume 1 'gal\(U'
check parentheses_in_quotes "$(units volume liq)" volume 1 l '"liq'
check caret_as_is "$(units area m)" area 1 m
check degree_sign "$(units temperature °)" Teplota 1 K °
check quoted_category "$(units mass)" "'mass'" 1 ''
check options "$options" -
check separator_value '.|,' --separator ''
check after_separator 'kg|lb|grain|oz' --separator , mass 1 ''
check after_separator_equals 'oz' --separator = , mass 1 o
check after_double_dash 'kg|lb|grain|oz' -- mass 1 ''
check list_categories "$categories" --list ''
check list_takes_one '' --list mass ''
check batch_takes_none '' --batch ''
check value_not_completed '' mass ''
check option_as_value '' mass -
check nothing_after_to '' mass 1 kg lb ''
check unknown_category '' weight 1 ''
check after_help '' --help ''

if ! command -v python3 >/dev/null; then
    fail "python3 is needed to drive bash on a terminal"
elif ! python3 "$pty_driver" "$tool" "$script"; then
    fail "the completion through readline on a terminal"
fi

finish "bash completion: every case completes as expected"
