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

check category_key 'temperature' 'tramelo-convert tem'
check category_caption 'Délka' 'tramelo-convert Dé'
check every_category 'length|Délka|area|Obsah|volume|Objem|mass|Hmotnost|temperature|Teplota|speed|Rychlost' 'tramelo-convert '
check mass_units 'kg|lb|grain|oz' 'tramelo-convert mass 1 '
check units_of_caption 'kg|lb|grain|oz' 'tramelo-convert Hmotnost 1 lb '
check negative_value 'km/h|m/s|mph' 'tramelo-convert speed -5 '
check blank 'n mile' 'tramelo-convert length 1 mile n'
check blank_in_quotes 'n mile' 'tramelo-convert length 1 mile "n'
check parentheses 'gal(UK)|gal(US)' 'tramelo-convert volume 1 gal'
check after_separator 'kg|lb|grain|oz' 'tramelo-convert --separator , mass 1 '
check after_double_dash '°C|°F|K' 'tramelo-convert -- Teplota 1 '
check list_takes_one '' 'tramelo-convert --list mass '
check batch_takes_none '' 'tramelo-convert --batch '
check nothing_after_to '' 'tramelo-convert mass 1 kg lb '
check options '--batch|--help|--list|--separator|--version' 'tramelo-convert --'

finish "fish completion: every case completes as expected"
