#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A 300 MB line in a batch, under a 1.5 GB address-space limit: it gets one
# error answer, the next line is converted and the tool exits with 0. The
# line is streamed from a generator, never held in memory here. The answers
# are held against the ones the batch session gives those lines, which TEXTS
# (tramelo_cli_expected_texts) prints.
#   tests/cli/huge_line.sh TOOL TEXTS [MEGABYTES]
set -euo pipefail
tool=$1
texts=$2
megabytes=${3:-300}
# shellcheck source=tests/support/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/test_lib.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# AddressSanitizer reserves terabytes of address space up front, so the limit
# applies to the plain build only; the sanitizer build still checks the answers.
# So does qemu-user for a 32-bit target: the guest's whole 4 GiB, which
# TRAMELO_TEST_EMULATED_32BIT tells; the answers are still checked.
limit=1500000
if grep -qa __asan_init "$tool" || [ -n "${TRAMELO_TEST_EMULATED_32BIT:-}" ]; then
    limit=unlimited
fi

frame_start='{"category":"length","input":"'
frame_end='","from":"m","to":"ft"}'
after='{"category":"length","input":"1","from":"m","to":"ft"}'
generate() {
    printf '%s' "$frame_start"
    head -c "$((megabytes * 1000 * 1000))" /dev/zero | tr '\0' '1'
    printf '%s\n' "$frame_end" "$after"
}
# The tool keeps the first 64 bytes of an overlong line for its answer.
start=$frame_start$(printf '%*s' $((64 - ${#frame_start})) '' | tr ' ' '1')
bytes=$((${#frame_start} + megabytes * 1000 * 1000 + ${#frame_end}))
"$texts" overlong_answer "$bytes" "$start" >"$tmp/expected"
"$texts" batch_answer "$after" >>"$tmp/expected"

set +e
generate | (ulimit -v "$limit" && exec "$tool" --batch) >"$tmp/out" 2>"$tmp/err"
code=$?
set -e

echo "exit $code, $(wc -l <"$tmp/out") answer lines, $(wc -c <"$tmp/out") bytes"
head -c 400 "$tmp/out"
echo
head -c 400 "$tmp/err"
[ "$code" -eq 0 ] || fail_now "exit $code"
[ "$(wc -l <"$tmp/out")" -eq 2 ] || fail_now "not two answer lines"
[ "$(head -n1 "$tmp/expected")" = "$(head -n1 "$tmp/out")" ] ||
    fail_now "the first answer is not the line-length error: expected $(head -n1 "$tmp/expected")"
[ "$(head -n1 "$tmp/out" | wc -c)" -lt 400 ] ||
    fail_now "the error answer quotes more than an excerpt"
[ "$(tail -n1 "$tmp/expected")" = "$(tail -n1 "$tmp/out")" ] ||
    fail_now "the line after it was not converted: expected $(tail -n1 "$tmp/expected")"
cmp -s "$tmp/expected" "$tmp/out" || fail_now "the answers differ from the session's"
finish "the long line gets an error answer, the next one its result"
