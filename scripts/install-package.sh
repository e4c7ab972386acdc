#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package of a build, installs it on this machine with apt
# (which brings its dependencies), runs the installed programs from /usr and
# removes the package again: tramelo-convert converts a mile into nautical
# miles, and tramelo shows its main window under a virtual X server.
#
#   scripts/install-package.sh [BUILD_DIR]      (default: build/release)
#
# Meant for a system made for the purpose (scripts/debian-release.sh): it
# installs into /usr and removes the package afterwards, but the packages
# that apt brought in for it stay. Needs root or sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath "${1:-build/release}")
[ -f "$build_dir/CPackConfig.cmake" ] || {
    echo "install-package.sh: $build_dir is not a configured build" >&2
    exit 1
}
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# shellcheck source=scripts/xvfb.sh
. scripts/xvfb.sh
program_pid=
make_work_dir xvfb_pid program_pid
chmod 755 "$work" # apt reads a local package as its own unprivileged user

cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
debs=("$work"/*.deb)
deb=${debs[0]}
echo "Installing $(basename "$deb")"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    exit 1
}

status=0
result=$(/usr/bin/tramelo-convert length 1 mile "n mile")
if [ "$result" = " 0.86897624190" ]; then
    echo "tramelo-convert length 1 mile 'n mile': $result"
else
    echo "FAIL: tramelo-convert length 1 mile 'n mile' gave '$result'" >&2
    status=1
fi

start_xvfb "$work"
QT_QPA_PLATFORM=xcb /usr/bin/tramelo >"$work/program.log" 2>&1 &
program_pid=$!
if window=$(wait_for_window "$program_pid" '^Tramelo '); then
    echo "tramelo shows its window ($window)"
else
    echo "FAIL: the installed tramelo showed no window" >&2
    cat "$work/program.log" >&2
    status=1
fi

DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq tramelo >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    status=1
}
exit "$status"
