#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A 300 MB line in a batch, under a 1.5 GB address-space limit: it gets one
# error answer, the next line is converted and the tool exits with 0. The
# line is streamed from a generator, never held in memory here.
#   tests/cli/huge_line.sh TOOL [MEGABYTES]
set -euo pipefail
tool=$1
megabytes=${2:-300}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# AddressSanitizer reserves terabytes of address space up front, so the limit
# applies to the plain build only; the sanitizer build still checks the answers.
limit=1500000
if grep -qa __asan_init "$tool"; then
    limit=unlimited
fi

generate() {
    printf '%s' '{"category":"length","input":"'
    head -c "$((megabytes * 1000 * 1000))" /dev/zero | tr '\0' '1'
    printf '%s\n' '","from":"m","to":"ft"}'
    printf '%s\n' '{"category":"length","input":"1","from":"m","to":"ft"}'
}

set +e
generate | (ulimit -v "$limit" && exec "$tool" --batch) >"$tmp/out" 2>"$tmp/err"
code=$?
set -e

echo "exit $code, $(wc -l <"$tmp/out") answer lines, $(wc -c <"$tmp/out") bytes"
head -c 400 "$tmp/out"
echo
head -c 400 "$tmp/err"
[ "$code" -eq 0 ] || { echo "FAILED: exit $code"; exit 1; }
[ "$(wc -l <"$tmp/out")" -eq 2 ] || { echo "FAILED: not two answer lines"; exit 1; }
head -n1 "$tmp/out" | grep -q '^{"outcome":"error","text":"line too long: ' ||
    { echo "FAILED: the first answer is not the line-length error"; exit 1; }
[ "$(head -n1 "$tmp/out" | wc -c)" -lt 400 ] ||
    { echo "FAILED: the error answer quotes more than an excerpt"; exit 1; }
tail -n1 "$tmp/out" | grep -qF '{"outcome":"result","text":" 3.28083989501"' ||
    { echo "FAILED: the line after it was not converted"; exit 1; }
echo "ok"
