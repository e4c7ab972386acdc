#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line tool beside GNU units, in one run:
#  - one conversion per process, interleaved, median wall time;
#  - batch throughput: conversions per second of one process on standard input;
#  - instructions per batch line under callgrind, for the line the throughput
#    runs ({"category":"length","input":"N.5","from":"mile","to":"n mile"})
#    and for a mixed table (bench/batch_mixed.py: every category and unit pair,
#    the comma, long inputs, faults, messages, lines that are no command): the
#    count for 20 000 lines less that of an empty batch, over 20 000. Unlike
#    the times, the counts hardly move with the machine's load.
#   bench/cli.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-15}
convert=$build/cli/tramelo-convert
[ -x "$convert" ] || { echo "build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
# shellcheck source=bench/common.sh
. bench/common.sh
need units:units bc:bc valgrind:valgrind python3:python3

# The instructions tramelo-convert --batch runs on a file, as callgrind counts.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$convert" --batch <"$1" 2>&1 >/dev/null |
        sed -n 's/.*refs: *//p' | tr -d ,
}
work=$(mktemp -d)
lines=20000
awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++)
    printf "{\"category\":\"length\",\"input\":\"%d.5\",\"from\":\"mile\",\"to\":\"n mile\"}\n", i }' >"$work/mile.jsonl"
python3 bench/batch_mixed.py "$convert" "$lines" >"$work/mixed.jsonl"
empty=$(instructions /dev/null)
counts=()
for table in mile mixed; do
    total=$(instructions "$work/$table.jsonl")
    counts+=("$(printf 'instructions per batch line (callgrind, %s lines), %s: %s' "$lines" "$table" \
        "$(( (total - empty) / lines ))")")
done
rm -rf "$work"

ours_cmd=("$convert")
units_cmd=(units)
tool_beside_units "$runs"
printf '%s\n' "${counts[@]}"
