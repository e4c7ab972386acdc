#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The batch's answers to a recorded set of requests (numbers of every kind
# between units of every category, the comma as separator, faults, messages
# and lines that are no command), byte for byte as recorded: a change in how
# the tool reads, computes or writes shows here, with the first line that
# differs. When an answer is meant to change, record them again:
#   tramelo-convert --batch <tests/cli/recorded/requests.jsonl >tests/cli/recorded/answers.jsonl
#   tests/cli/recorded_answers.sh TOOL
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/test_lib.sh
. "$here/../support/test_lib.sh"
tool=${1:?usage: recorded_answers.sh TOOL}
requests=$here/recorded/requests.jsonl
expected=$here/recorded/answers.jsonl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

LC_ALL=C "$tool" --batch <"$requests" >"$work/answers.jsonl" || fail_now "the tool failed on the batch"
if ! cmp -s "$expected" "$work/answers.jsonl"; then
    first=$(cmp "$expected" "$work/answers.jsonl" | sed -n 's/.* line \([0-9]*\)$/\1/p')
    first=${first:-1}
    echo "request:  $(sed -n "${first}p" "$requests")" >&2
    echo "recorded: $(sed -n "${first}p" "$expected")" >&2
    echo "answered: $(sed -n "${first}p" "$work/answers.jsonl")" >&2
    fail_now "the answers differ from the recorded ones from line $first on" \
        "(if that is meant, record them again: see tests/cli/recorded_answers.sh)"
fi
finish "$(wc -l <"$expected") answers as recorded"
