#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line tool beside GNU units, in one run:
#  - one conversion per process, interleaved, median wall time;
#  - batch throughput: conversions per second of one process on standard input.
#   bench/cli.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-15}
convert=$build/cli/tramelo-convert
[ -x "$convert" ] || { echo "build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
# shellcheck source=bench/common.sh
. bench/common.sh
need units:units bc:bc


ours=() theirs=()
"$convert" length 1 mile "n mile" >/dev/null; units -t '1 mile' nauticalmile >/dev/null
for _ in $(seq "$runs"); do
    start=${EPOCHREALTIME/./}; "$convert" length 1 mile "n mile" >/dev/null; end=${EPOCHREALTIME/./}
    ours+=($((end - start)))
    start=${EPOCHREALTIME/./}; units -t '1 mile' nauticalmile >/dev/null; end=${EPOCHREALTIME/./}
    theirs+=($((end - start)))
done
o=$(printf '%s\n' "${ours[@]}" | median)
t=$(printf '%s\n' "${theirs[@]}" | median)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
awk 'BEGIN { for (i = 0; i < 100000; i++)
    printf "{\"category\":\"length\",\"input\":\"%d.5\",\"from\":\"mile\",\"to\":\"n mile\"}\n", i }' >"$tmp/batch.jsonl"
awk 'BEGIN { for (i = 0; i < 10000; i++) printf "%d.5 mile\nnauticalmile\n", i }' >"$tmp/units.txt"
# Batch throughput: five interleaved runs each, the median rate.
ours_rates=() units_rates=()
for _ in 1 2 3 4 5; do
    start=${EPOCHREALTIME/./}; "$convert" --batch <"$tmp/batch.jsonl" >"$tmp/out.jsonl"; end=${EPOCHREALTIME/./}
    ours_rates+=($(( 100000 * 1000000 / (end - start) )))
    [ "$(wc -l <"$tmp/out.jsonl")" -eq 100000 ] || { echo "batch answered $(wc -l <"$tmp/out.jsonl") lines" >&2; exit 1; }
    start=${EPOCHREALTIME/./}; units -t <"$tmp/units.txt" >/dev/null; end=${EPOCHREALTIME/./}
    units_rates+=($(( 10000 * 1000000 / (end - start) )))
done
ours_rate=$(printf '%s\n' "${ours_rates[@]}" | median)
units_rate=$(printf '%s\n' "${units_rates[@]}" | median)

printf 'one conversion per process (median of %s, µs): tramelo-convert %s, GNU units %s, ratio %.3f\n' \
    "$runs" "$o" "$t" "$(echo "$o / $t" | bc -l)"
printf 'batch (conversions/s, median of 5): tramelo-convert %.0f (100,000), GNU units %.0f (10,000), ratio %.1f\n' \
    "$ours_rate" "$units_rate" "$(echo "$ours_rate / $units_rate" | bc -l)"
