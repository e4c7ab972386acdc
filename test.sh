#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Tramelo (release) and runs every test; then
# builds the core, the command-line tool and the search provider's query
# reading computing with MPFR held to the 80-bit format (what every target
# without the x87 format runs) and runs their tests; then builds the whole
# tree again with AddressSanitizer and UBSan (clang) and runs every test once
# more under them, the fuzz targets' fixed runs included.
#
# TRAMELO_FAIL_ON_SKIP=1 makes a skipped test fail the run, as a failed one
# does (continuous integration sets it). TRAMELO_SANITIZERS=0 leaves out the
# sanitizer build and its tests.
set -euo pipefail
cd "$(dirname "$0")"

# Runs ctest with the given arguments. A test that skips (a tool is missing,
# say) is listed by ctest under "The following tests did not run"; with
# TRAMELO_FAIL_ON_SKIP=1 that fails the run.
run_tests() {
    local log
    log=$(mktemp)
    local status=0
    ctest "$@" 2>&1 | tee "$log" || status=$?
    if [ "$status" -eq 0 ] && [ "${TRAMELO_FAIL_ON_SKIP:-0}" = 1 ] &&
        grep -q '^The following tests did not run:' "$log"; then
        echo "test.sh: tests were skipped (TRAMELO_FAIL_ON_SKIP=1)" >&2
        status=1
    fi
    rm -f "$log"
    return "$status"
}

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
run_tests --preset release -j2

cmake --preset mpfr >/dev/null
cmake --build --preset mpfr
run_tests --preset mpfr

if [ "${TRAMELO_SANITIZERS:-1}" = 0 ]; then
    echo "test.sh: the sanitizer build is left out (TRAMELO_SANITIZERS=0)"
    exit 0
fi
cmake --preset asan >/dev/null
cmake --build --preset asan
run_tests --preset asan
