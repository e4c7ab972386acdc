# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the benchmark scripts.

# The scripts read $EPOCHREALTIME and print with printf's %f, which both follow
# the locale's decimal separator (a comma under Czech settings would break the
# arithmetic). The programs measured run in the same fixed locale, so figures
# taken under different settings compare.
export LC_ALL=C.UTF-8

# Installs the Debian packages given when their commands are missing.
need() {
    local missing=()
    for pair in "$@"; do command -v "${pair%%:*}" >/dev/null || missing+=("${pair#*:}"); done
    [ "${#missing[@]}" -eq 0 ] && return
    echo "installing ${missing[*]}" >&2
    local sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# tramelo-convert beside GNU units, the commands that start them in the
# arrays ours_cmd and units_cmd (a program and its first arguments): one
# conversion per process, RUNS times interleaved, the median wall time; then
# the batch throughput of one process on standard input, five interleaved
# runs, the median rate. Prints both with the ratios.
# shellcheck disable=SC2154 # ours_cmd and units_cmd are the caller's
tool_beside_units() {
    local runs=$1 start end tmp
    local ours=() theirs=() ours_rates=() units_rates=()
    "${ours_cmd[@]}" length 1 mile "n mile" >/dev/null
    "${units_cmd[@]}" -t '1 mile' nauticalmile >/dev/null
    for _ in $(seq "$runs"); do
        start=${EPOCHREALTIME/./}; "${ours_cmd[@]}" length 1 mile "n mile" >/dev/null; end=${EPOCHREALTIME/./}
        ours+=($((end - start)))
        start=${EPOCHREALTIME/./}; "${units_cmd[@]}" -t '1 mile' nauticalmile >/dev/null; end=${EPOCHREALTIME/./}
        theirs+=($((end - start)))
    done
    local o t
    o=$(printf '%s\n' "${ours[@]}" | median)
    t=$(printf '%s\n' "${theirs[@]}" | median)

    tmp=$(mktemp -d)
    # shellcheck disable=SC2064 # the folder is known now
    trap "rm -rf '$tmp'" EXIT
    awk 'BEGIN { for (i = 0; i < 100000; i++)
        printf "{\"category\":\"length\",\"input\":\"%d.5\",\"from\":\"mile\",\"to\":\"n mile\"}\n", i }' >"$tmp/batch.jsonl"
    awk 'BEGIN { for (i = 0; i < 10000; i++) printf "%d.5 mile\nnauticalmile\n", i }' >"$tmp/units.txt"
    for _ in 1 2 3 4 5; do
        start=${EPOCHREALTIME/./}; "${ours_cmd[@]}" --batch <"$tmp/batch.jsonl" >"$tmp/out.jsonl"; end=${EPOCHREALTIME/./}
        ours_rates+=($(( 100000 * 1000000 / (end - start) )))
        [ "$(wc -l <"$tmp/out.jsonl")" -eq 100000 ] || { echo "batch answered $(wc -l <"$tmp/out.jsonl") lines" >&2; exit 1; }
        start=${EPOCHREALTIME/./}; "${units_cmd[@]}" -t <"$tmp/units.txt" >"$tmp/units.out"; end=${EPOCHREALTIME/./}
        units_rates+=($(( 10000 * 1000000 / (end - start) )))
        [ "$(wc -l <"$tmp/units.out")" -eq 10000 ] || { echo "GNU units answered $(wc -l <"$tmp/units.out") lines" >&2; exit 1; }
    done
    local ours_rate units_rate
    ours_rate=$(printf '%s\n' "${ours_rates[@]}" | median)
    units_rate=$(printf '%s\n' "${units_rates[@]}" | median)

    printf 'one conversion per process (median of %s, µs): tramelo-convert %s, GNU units %s, ratio %.3f\n' \
        "$runs" "$o" "$t" "$(echo "$o / $t" | bc -l)"
    printf 'batch (conversions/s, median of 5): tramelo-convert %.0f (100,000), GNU units %.0f (10,000), ratio %.1f\n' \
        "$ours_rate" "$units_rate" "$(echo "$ours_rate / $units_rate" | bc -l)"
}
