#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The fish completion of tramelo-convert, through fish's own `complete -C`,
# which lists the candidates for a command line as the Tab key would.
#
#   completion_fish.sh <tramelo-convert> <completion script>
#
# Exits 77 (skipped) when fish (Debian package fish) is not installed.
set -uo pipefail
tool=$(realpath "$1")
script=$(realpath "$2")
# shellcheck source=tests/support/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/test_lib.sh"
skip_without_tools fish

PATH="$(dirname "$tool"):$PATH"
export PATH LC_ALL=C.UTF-8
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home XDG_DATA_HOME=$home

# check NAME EXPECTED LINE: the candidates for LINE (without their
# descriptions) joined with "|".
check() {
    local name=$1 expected=$2 line=$3 got
    # shellcheck disable=SC2016 # fish expands $argv
    got=$(cd "$home" && fish --no-config -c 'source $argv[1]; complete -C"$argv[2]"' "$script" "$line" |
        cut -f1 | paste -sd'|')
    if [ "$got" = "$expected" ]; then
        echo "ok   $name"
    else
        fail "$name: '$line' gave '$got', expected '$expected'"
    fi
}

# The words expected come from the program: the categories and units from
# --list, the options from the option lines of --help, each in its order.
# units CATEGORY [PREFIX]: the category's units that begin with PREFIX.
units() {
    "$tool" --list "$1" | awk -v prefix="${2-}" 'index($0, prefix) == 1' | paste -sd'|'
}
categories=$("$tool" --list | tr '\t' '\n' | paste -sd'|')
# options [PATTERN]: the options of --help's option lines ("  -h, --help  show
# this help") that match PATTERN.
options() {
    "$tool" --help | grep -E '^  -' | sed -E 's/^  //; s/  .*//' | grep -oE -- '--?[a-z][a-z-]*' |
        grep -E -- "${1-}" | awk '!seen[$0]++' | paste -sd'|'
}
options=$(options '^--')
[[ -n $categories && -n $options && -n $(units mass) ]] ||
    fail_now "$tool printed no categories, units or options"
# The quoting cases are each about a unit name of a shape: with a blank,
# parentheses, a caret, a degree sign.
for shape in 'length|n| ' 'volume|gal|('; do
    IFS='|' read -r category prefix character <<<"$shape"
    [[ $(units "$category" "$prefix") == *"$character"* ]] ||
        fail "the quoting cases need a $category unit beginning with '$prefix' that holds '$character'"
done

check category_key 'temperature' 'tramelo-convert tem'
check category_caption 'Délka' 'tramelo-convert Dé'
check every_category "$categories" 'tramelo-convert '
check mass_units "$(units mass)" 'tramelo-convert mass 1 '
check units_of_caption "$(units mass)" 'tramelo-convert Hmotnost 1 lb '
check negative_value "$(units speed)" 'tramelo-convert speed -5 '
check blank "$(units length n)" 'tramelo-convert length 1 mile n'
check blank_in_quotes "$(units length n)" 'tramelo-convert length 1 mile "n'
check parentheses "$(units volume gal)" 'tramelo-convert volume 1 gal'
check after_separator "$(units mass)" 'tramelo-convert --separator , mass 1 '
check after_double_dash "$(units temperature)" 'tramelo-convert -- Teplota 1 '
check list_takes_one '' 'tramelo-convert --list mass '
check batch_takes_none '' 'tramelo-convert --batch '
check nothing_after_to '' 'tramelo-convert mass 1 kg lb '
check options "$options" 'tramelo-convert --'
check short_and_long_options "$(options)" 'tramelo-convert -'
check options_after_separator "$options" 'tramelo-convert --separator , --'
check no_options_after_category '' 'tramelo-convert mass --'

finish "fish completion: every case completes as expected"
