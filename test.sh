#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Tramelo (release) and runs every test; then
# builds the core, the command-line tool and the search provider's query
# reading computing with MPFR held to the 80-bit format (what every target
# without the x87 format runs) and runs their tests; then builds the whole
# tree again with AddressSanitizer and UBSan (clang) and runs every test once
# more under them, the fuzz targets' fixed runs included.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release -j2

cmake --preset mpfr >/dev/null
cmake --build --preset mpfr
ctest --preset mpfr

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
