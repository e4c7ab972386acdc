#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real tramelo-convert writing into a full disk (/dev/full) and into a
# closed standard output: every mode must say so on standard error and exit
# with 74, never 0. Last, a batch whose input can't be read (a directory).
#   tests/cli/write_failures.sh TOOL
set -uo pipefail
tool=$1
# shellcheck source=tests/support/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/test_lib.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
line='{"category":"length","input":"1","from":"m","to":"ft"}'

# check NAME TARGET ARGS...: TARGET is "full" (/dev/full) or "closed" (>&-).
check() {
    local name=$1 target=$2
    shift 2
    local code
    if [ "$target" = full ]; then
        printf '%s\n' "$line" | "$tool" "$@" >/dev/full 2>"$tmp/err"
        code=$?
    else
        printf '%s\n' "$line" | "$tool" "$@" >&- 2>"$tmp/err"
        code=$?
    fi
    if [ "$code" -eq 74 ] && grep -q "^tramelo-convert: can't write" "$tmp/err"; then
        echo "ok $name ($target): 74, $(head -n1 "$tmp/err")"
    else
        fail "$name ($target): exit $code, stderr [$(cat "$tmp/err")]"
    fi
}

for target in full closed; do
    check convert "$target" length 1 m ft
    check list "$target" --list
    check list_units "$target" --list length
    check help "$target" --help
    check batch "$target" --batch
done
"$tool" --batch </ >/dev/null 2>"$tmp/err"
code=$?
if [ "$code" -eq 74 ] && grep -qx "tramelo-convert: can't read the input" "$tmp/err"; then
    echo "ok batch (input is a directory): 74"
else
    fail "batch (input is a directory): exit $code, stderr [$(cat "$tmp/err")]"
fi
finish "every mode reports its failed writes with 74"
