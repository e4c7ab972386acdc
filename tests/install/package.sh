# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the package tests; it sources tests/support/test_lib.sh for them.
#
#   start_package_test [TOOL...]
#       Skips the test unless dpkg-shlibdeps (Debian package dpkg-dev), with
#       which CPack works out the package's dependencies, and the test's own
#       TOOLs are installed. Then makes a scratch folder, sets out to it and
#       has it removed when the test ends.
#   make_package BUILD_DIR FOLDER
#       Makes the build's Debian package with CPack in FOLDER (created when
#       missing) and prints the package's path. SOURCE_DATE_EPOCH, set or not,
#       passes through to CPack. Returns 1, with CPack's output on standard
#       error, when CPack fails or makes anything but one .deb.

# shellcheck source=tests/support/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/test_lib.sh"

start_package_test() {
    skip_without_tools dpkg-shlibdeps "$@"
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
}

make_package() {
    local build_dir=$1 folder=$2
    mkdir -p "$folder"
    if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$folder" >"$folder/cpack.log" 2>&1; then
        cat "$folder/cpack.log" >&2
        echo "cpack failed" >&2
        return 1
    fi
    local debs=("$folder"/*.deb)
    if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        cat "$folder/cpack.log" >&2
        echo "cpack made no single .deb" >&2
        return 1
    fi
    echo "${debs[0]}"
}
