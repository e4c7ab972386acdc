#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a picture of the about window for the README: starts the real program
# under Xvfb, opens the window from the menu (Alt+N, then O) and saves it.
# Builds nothing: run it after a build. Needs Xvfb, xdotool and ImageMagick's
# import.
#
# Usage: scripts/about-screenshot.sh [BUILD_DIR [OUTPUT_PNG]]
#        (defaults: build/release and docs/about.png)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/release}
output=${2:-docs/about.png}
program=$build_dir/app/tramelo
if [ ! -x "$program" ]; then
    echo "No program at $program; build first (cmake --build --preset release)" >&2
    exit 1
fi

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=scripts/xvfb.sh
. scripts/xvfb.sh
start_xvfb "$work" || exit 1

mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$program" &
program_pid=$!
main_window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Tramelo" | head -n 1)
xdotool windowfocus --sync "$main_window"

# Nápověda > O aplikaci...
xdotool key --delay 100 alt+n
xdotool key --delay 100 o
about=$(timeout 30 xdotool search --sync --onlyvisible --name '^O aplikaci\.\.\.$' | head -n 1)
# Let the window draw itself.
sleep 1

# Without a window manager the window has no frame: the picture is the client area.
mkdir -p "$(dirname "$output")"
import -window "$about" "$output"
echo "Wrote $output"
