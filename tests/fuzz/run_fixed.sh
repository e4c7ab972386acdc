#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One fuzz target's CTest run, the same inputs on every machine and in every
# run of the same build: the committed corpus is replayed, then the target is
# fuzzed from it with a fixed seed for a fixed number of executions (given
# among the options: -seed=N -runs=N). Nothing else may steer the run:
#   - the seeds are handed over as a list in name order, since the order of a
#     folder's entries depends on the file system and libFuzzer shuffles the
#     seeds it is given;
#   - -use_cmp=0: the values that the code under test compares feed
#     libFuzzer's mutations, and some of them are addresses, which differ from
#     run to run;
#   - -reload=0: no rereading of the corpus folder once a second.
# What the run adds to the corpus goes to a temporary folder, removed
# afterwards; the committed corpus is only read.
#   tests/fuzz/run_fixed.sh SEED_FOLDER FUZZER [LIBFUZZER_OPTION...]
set -euo pipefail
seeds=$1
fuzzer=$2
shift 2
# shellcheck source=tests/support/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/test_lib.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/corpus"

list=()
while IFS= read -r -d '' file; do
    list+=("$file")
done < <(find "$seeds" -type f -print0 | LC_ALL=C sort -z)
((${#list[@]} > 0)) || fail_now "no seeds in $seeds"
(IFS=,; printf '%s' "${list[*]}") >"$tmp/seeds"
[[ "${list[*]}" != *,* ]] || fail_now "a seed's path holds a comma, which libFuzzer's list can't carry: $seeds"

"$fuzzer" "$@" -use_cmp=0 -reload=0 -seed_inputs=@"$tmp/seeds" "$tmp/corpus"
