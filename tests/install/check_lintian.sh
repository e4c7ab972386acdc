#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of a build with CPack and runs lintian, Debian's
# package checker, on it: any error or warning fails. Informational tags are
# shown but allowed.
#
#   check_lintian.sh <build dir>
#
# Exits 77 (skipped) when lintian (Debian package lintian) or the packaging
# tools (dpkg-dev) are not installed.
set -uo pipefail
build_dir=$1
# shellcheck source=tests/install/package.sh
. "$(dirname "${BASH_SOURCE[0]}")/package.sh"

for tool in lintian dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (Debian package ${tool/dpkg-shlibdeps/dpkg-dev}); the package was not checked"
        exit 77
    fi
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
deb=$(make_package "$build_dir" "$out") || { echo "FAIL: no package"; exit 1; }

# lintian refuses to run as root unless told that it may.
options=(--display-level '>=info')
[ "$(id -u)" -ne 0 ] || options+=(--allow-root)
echo "lintian $(lintian --print-version) on $(basename "$deb")"
report=$(lintian "${options[@]}" "$deb" 2>&1)
status=$?
[ -z "$report" ] || echo "$report"
problems=$(grep -cE '^[EW]: ' <<<"$report")
if [ "$problems" -gt 0 ] || [ "$status" -ne 0 ]; then
    echo "FAIL: lintian reports $problems error(s) or warning(s) (exit status $status)"
    exit 1
fi
echo "lintian: no errors, no warnings"
