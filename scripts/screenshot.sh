#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a picture of the main window, with a conversion done, for the README.
# Builds nothing: run it after a build. Needs Xvfb, xdotool and ImageMagick's
# import (scripts/deps.sh installs them).
#
# Usage: scripts/screenshot.sh [BUILD_DIR [OUTPUT_PNG]]
#        (defaults: build/release and docs/screenshot.png)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/release}
output=${2:-docs/screenshot.png}
program=$build_dir/app/tramelo
if [ ! -x "$program" ]; then
    echo "No program at $program; build first (cmake --build --preset release)" >&2
    exit 1
fi

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=scripts/xvfb.sh
. scripts/xvfb.sh
start_xvfb "$work" || exit 1

mkdir -m 700 "$work/runtime"
LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$program" &
program_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Tramelo 1\.0 " | head -n 1)
xdotool windowfocus --sync "$window"

# One mile in nautical miles, typed as a person would.
xdotool type --delay 40 "1"
xdotool key --delay 40 Tab
xdotool type --delay 40 "mile"
xdotool key --delay 40 Tab
xdotool type --delay 40 "n mile"
xdotool key --delay 40 Tab space
# The result box shows the result once the program has drawn it.
sleep 1

# Without a window manager the window has no frame: the picture is the menu
# bar and the client area.
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "Wrote $output"
