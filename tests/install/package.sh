# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the package tests.
#
#   make_package BUILD_DIR FOLDER
#       Makes the build's Debian package with CPack in FOLDER (created when
#       missing) and prints the package's path. SOURCE_DATE_EPOCH, set or not,
#       passes through to CPack. Returns 1, with CPack's output on standard
#       error, when CPack fails or makes anything but one .deb.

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
