#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of a build with CPack and runs lintian, Debian's
# package checker, on it: any error or warning fails. Informational tags are
# shown but allowed.
#
#   check_lintian.sh <build dir> [folder]
#
# With a folder (scripts/cross.sh gives one), the package is kept there.
# Exits 77 (skipped) when lintian (Debian package lintian) or the packaging
# tools (dpkg-dev) are not installed.
set -uo pipefail
build_dir=$1
keep=${2:-}
# shellcheck source=tests/install/package.sh
. "$(dirname "${BASH_SOURCE[0]}")/package.sh"

start_package_test lintian

deb=$(make_package "$build_dir" "$out") || fail_now "no package"
if [ -n "$keep" ]; then
    cp "$deb" "$keep/" || fail_now "cannot keep the package in $keep"
    echo "The package: $keep/$(basename "$deb")"
fi

# lintian refuses to run as root unless told that it may.
options=(--display-level '>=info')
[ "$(id -u)" -ne 0 ] || options+=(--allow-root)
echo "lintian $(lintian --print-version) on $(basename "$deb")"
report=$(lintian "${options[@]}" "$deb" 2>&1)
status=$?
[ -z "$report" ] || echo "$report"
problems=$(grep -cE '^[EW]: ' <<<"$report")
if [ "$problems" -gt 0 ] || [ "$status" -ne 0 ]; then
    fail "lintian reports $problems error(s) or warning(s) (exit status $status)"
fi
finish "lintian: no errors, no warnings"
