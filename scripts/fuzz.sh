#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Explores with the fuzz targets: each runs for SECONDS (default 600) with a
# random seed, one target after the other, from the committed corpus and what
# earlier explorations kept. This is not a test: every run tries other inputs.
# The test command's fuzz runs (ctest -L fuzz) are the fixed, repeatable ones.
#
# Builds the targets in build/asan first (configuring it if needed). Where
# things go, under build/asan/fuzz-findings/:
#   corpus/<target>/   the inputs that reached new code, kept for the next run
#   <target>/          a failing input: crash-*, leak-*, oom-*, timeout-*
#   <target>.log       libFuzzer's output, its random seed at the top
# A target stops at its first finding; the script goes on with the next one
# and ends with a non-zero status if any target found something.
#
# Turning a finding into a regression: replay it with
#   build/asan/tests/fuzz/tramelo_fuzz_<target> FILE
# fix the fault, then commit the file to tests/fuzz/corpus/<target>/ under a
# name that says what it holds; the test command replays it from then on.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#        (targets: reader formatter convert extended batch batch_line query; default all)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi

build=build/asan
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset asan >/dev/null
fi
fuzz_dir=$build/tests/fuzz
# The list of targets and their options are written when the build is
# configured (tests/fuzz/CMakeLists.txt).
cmake "$build" >/dev/null
mapfile -t configured <"$fuzz_dir/targets"
if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=("${configured[@]}")
fi
for target in "${targets[@]}"; do
    if [ ! -f "$fuzz_dir/$target.options" ]; then
        echo "fuzz.sh: no fuzz target '$target'; there are: ${configured[*]}" >&2
        exit 2
    fi
done
cmake --build --preset asan --target "${targets[@]/#/tramelo_fuzz_}"

findings=$build/fuzz-findings
# The sanitizers' options of the fuzz runs, as the build wrote them
# (tests/fuzz/CMakeLists.txt).
while IFS= read -r setting; do
    export "${setting?}"
done <"$fuzz_dir/sanitizer_options"
found=()
for target in "${targets[@]}"; do
    mkdir -p "$findings/corpus/$target" "$findings/$target"
    mapfile -t options <"$fuzz_dir/$target.options"
    log=$findings/$target.log
    echo "fuzz.sh: $target for $seconds s, log in $log"
    if ! "$fuzz_dir/tramelo_fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/$target/" "${options[@]}" \
        "$findings/corpus/$target" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
        found+=("$target")
        echo "fuzz.sh: $target FOUND a failing input:"
        grep -E '^(FUZZ CHECK FAILED|  detail:|==[0-9]+==ERROR|SUMMARY:|artifact_prefix|Test unit written)' \
            "$log" | head -n 8 | sed 's/^/    /'
    else
        grep -E '^(INFO: Seed:|stat::number_of_executed_units|Done)' "$log" | sed 's/^/    /'
    fi
done

if [ ${#found[@]} -gt 0 ]; then
    echo "fuzz.sh: findings in: ${found[*]} (files in $findings/<target>/)"
    exit 1
fi
echo "fuzz.sh: nothing found"
