#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a picture of one of the program's windows for the README, from the
# real program under Xvfb: the main window with a conversion done, or (with
# --about) the about window, opened from the menu with Alt+N, O. With --dark
# the program runs under a dark colour scheme (qt6ct's "darker" colours with
# the Fusion style, as a desktop would set them through qt6ct); with --scale F
# at F times the scale (QT_SCALE_FACTOR). Builds nothing: run it after a
# build. Needs Xvfb, xdotool, ImageMagick's import and, for --dark, qt6ct
# (scripts/deps.sh installs them).
#
# Usage: scripts/screenshot.sh [--about] [--dark] [--scale F] [BUILD_DIR [OUTPUT_PNG]]
#        (defaults: build/release and docs/screenshot.png, or docs/about.png)
set -euo pipefail
cd "$(dirname "$0")/.."
about=false
dark=false
scale=1
while [ $# -gt 0 ]; do
    case $1 in
    --about) about=true ;;
    --dark) dark=true ;;
    --scale)
        scale=${2:?--scale needs a factor}
        shift
        ;;
    *) break ;;
    esac
    shift
done
build_dir=${1:-build/release}
if $about; then
    output=${2:-docs/about.png}
else
    output=${2:-docs/screenshot.png}
fi
program=$build_dir/app/tramelo
if [ ! -x "$program" ]; then
    echo "No program at $program; build first (cmake --build --preset release)" >&2
    exit 1
fi

# shellcheck source=scripts/xvfb.sh
. scripts/xvfb.sh
make_work_dir xvfb_pid program_pid
# A screen large enough for the windows at their designed places.
start_xvfb "$work" 2560x1600x24 || exit 1

mkdir -m 700 "$work/runtime"
environment=(LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
    QT_SCALE_FACTOR="$scale")
if $dark; then
    scheme=/usr/share/qt6ct/colors/darker.conf
    if [ ! -f "$scheme" ]; then
        echo "No $scheme: --dark needs qt6ct (scripts/deps.sh installs it)" >&2
        exit 1
    fi
    mkdir -p "$work/config/qt6ct"
    printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n' \
        "$scheme" >"$work/config/qt6ct/qt6ct.conf"
    environment+=(XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORMTHEME=qt6ct)
fi
env "${environment[@]}" "$program" &
program_pid=$!
window=$(focus_main_window "$program_pid")

if $about; then
    # Nápověda > O aplikaci...
    xdotool key --delay 100 alt+n
    xdotool key --delay 100 o
    window=$(wait_for_window "$program_pid" '^O aplikaci\.\.\.$')
else
    # One mile in nautical miles, typed as a person would.
    xdotool type --delay 40 "1"
    xdotool key --delay 40 Tab
    xdotool type --delay 40 "mile"
    xdotool key --delay 40 Tab
    xdotool type --delay 40 "n mile"
    xdotool key --delay 40 Tab space
fi
# The window shows its contents (the result, or the about text) once it has
# drawn them.
sleep 1

# Without a window manager a window has no frame: the picture is the client
# area (with the main window's menu bar).
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "Wrote $output"
