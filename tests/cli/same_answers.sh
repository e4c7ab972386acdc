#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A cross build's tramelo-convert against the machine's own: the same batch
# of requests (tests/cli/batch_corpus.py, a fixed seed) must get the same
# answers byte for byte, result texts, faults and the stored working values
# (written with 17 significant digits) alike.
#
# Usage: same_answers.sh REFERENCE_TOOL TOOL [LINES]
#   REFERENCE_TOOL  tramelo-convert built for this machine
#   TOOL            tramelo-convert of the build under test (a command that
#                   starts it, under an emulator when cross built)
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/test_lib.sh
. "$here/../support/test_lib.sh"

reference=${1:?usage: same_answers.sh REFERENCE_TOOL TOOL [LINES]}
tool=${2:?usage: same_answers.sh REFERENCE_TOOL TOOL [LINES]}
lines=${3:-100000}
require_built "$reference"
fail_without_tools python3 cmp
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/batch_corpus.py" "$reference" "$lines" 1 >"$work/requests.jsonl" ||
    fail_now "the requests could not be made"
LC_ALL=C "$reference" --batch <"$work/requests.jsonl" >"$work/expected.jsonl" ||
    fail_now "the reference tool failed on the batch"
LC_ALL=C "$tool" --batch <"$work/requests.jsonl" >"$work/answers.jsonl" ||
    fail_now "the tool under test failed on the batch"
[ "$(wc -l <"$work/expected.jsonl")" -eq "$lines" ] ||
    fail_now "the reference answered $(wc -l <"$work/expected.jsonl") of $lines lines"

if ! cmp -s "$work/expected.jsonl" "$work/answers.jsonl"; then
    differing=$(paste -d '\n' "$work/expected.jsonl" "$work/answers.jsonl" |
        awk 'NR % 2 == 1 { e = $0; next } e != $0 { n++ } END { print n + 0 }')
    first=$(cmp "$work/expected.jsonl" "$work/answers.jsonl" | sed -n 's/.* line \([0-9]*\)$/\1/p')
    first=${first:-1}
    echo "request:  $(sed -n "${first}p" "$work/requests.jsonl")" >&2
    echo "expected: $(sed -n "${first}p" "$work/expected.jsonl")" >&2
    echo "answered: $(sed -n "${first}p" "$work/answers.jsonl")" >&2
    fail_now "$differing of $lines answers differ from the machine's own build; the first on line $first"
fi
finish "$lines answers the same as the machine's own build"
