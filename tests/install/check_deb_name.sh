#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of a build with CPack and checks that its file
# name says which release it is for: tramelo_<version>_<release>_<arch>.deb,
# where <release> is the os-release file's ID and VERSION_ID (debian13), or
# its ID and VERSION_CODENAME for a release without a number (debian-forky),
# and <version> and <arch> are the package's own.
#
#   check_deb_name.sh <build dir> [os-release file]
#
# The os-release file is /etc/os-release unless given. Exits 77 (skipped)
# when dpkg-deb or dpkg-shlibdeps (Debian package dpkg-dev) is not installed.
set -uo pipefail
build_dir=$1
os_release=${2:-/etc/os-release}
# shellcheck source=tests/install/package.sh
. "$(dirname "${BASH_SOURCE[0]}")/package.sh"

start_package_test dpkg-deb

# The value of one os-release variable, its quotes taken off.
os_value() {
    sed -n "s/^$1=//p" "$os_release" | sed -e 's/^"\(.*\)"$/\1/' -e "s/^'\(.*\)'\$/\1/" | tail -n1
}
id=$(os_value ID)
version_id=$(os_value VERSION_ID)
codename=$(os_value VERSION_CODENAME)
[ -n "$id" ] || fail_now "$os_release names no ID"
if [ -n "$version_id" ]; then
    release="$id$version_id"
else
    [ -n "$codename" ] || fail_now "$os_release names neither VERSION_ID nor VERSION_CODENAME"
    release="$id-$codename"
fi

deb=$(make_package "$build_dir" "$out") || fail_now "no package"
name=$(basename "$deb")
expected="tramelo_$(dpkg-deb -f "$deb" Version)_${release}_$(dpkg-deb -f "$deb" Architecture).deb"
[ "$name" = "$expected" ] || fail "the package is named $name, not $expected (from $os_release)"
finish "the package's name is $name"
