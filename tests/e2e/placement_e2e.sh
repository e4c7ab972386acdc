#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program at twice the scale on a 1280 x 800 screen (640 x 400 in
# the program's own pixels), under openbox and on the bare X server: the main
# window and an about window must lie wholly on the screen, frame included,
# although the main window's designed place (224, 167) leaves no room for it.
#
# Usage: placement_e2e.sh PATH_TO_TRAMELO
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server could be started).
set -uo pipefail

program=${1:?usage: placement_e2e.sh PATH_TO_TRAMELO}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/test_lib.sh
. "$here/../support/test_lib.sh"

require_built "$program"
skip_without_tools Xvfb xdotool xprop xwininfo

# shellcheck source=scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
make_work_dir program_pid wm_pid xvfb_pid
screen_width=1280
screen_height=800
mkdir -m 700 "$work/runtime"

# The window's frame on the screen as "left top right bottom" (exclusive), in
# the screen's pixels: the window's own area and the frame the window manager
# put around it (_NET_FRAME_EXTENTS: left, right, top, bottom).
frame_of() {
    local window=$1 info x y width height extents left=0 right=0 top=0 bottom=0
    info=$(xwininfo -id "$window")
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    width=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
    height=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
    if [ -n "$extents" ]; then
        IFS=, read -r left right top bottom <<<"$extents"
    fi
    echo "$((x - left)) $((y - top)) $((x + width + right)) $((y + height + bottom))"
}

# Checks that a window's frame lies wholly on the screen, once it has settled.
on_screen() {
    local name=$1 window=$2 frame left top right bottom
    for _ in $(seq 30); do
        frame=$(frame_of "$window")
        read -r left top right bottom <<<"$frame"
        if [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le "$screen_width" ] &&
            [ "$bottom" -le "$screen_height" ]; then
            echo "ok: $name lies on the screen: $left,$top to $right,$bottom"
            return
        fi
        sleep 0.1
    done
    fail "$name reaches off the ${screen_width}x$screen_height screen: $left,$top to $right,$bottom"
}

for session in openbox bare; do
    start_xvfb "$work" "${screen_width}x${screen_height}x24" || skip "no X server for the test"
    if [ "$session" = openbox ]; then
        start_window_manager "$work" || {
            fail "no window manager for the test"
            break
        }
    fi
    QT_SCALE_FACTOR=2 LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
    if main=$(focus_main_window "$program_pid" "$work/program.log"); then
        on_screen "$session: the main window" "$main"
        xdotool key --delay 100 alt+n o
        if about=$(wait_for_window "$program_pid" '^O aplikaci\.\.\.$'); then
            on_screen "$session: the about window" "$about"
        else
            fail "$session: no about window opened"
        fi
    else
        fail "$session: the main window did not appear"
    fi
    for pid_variable in program_pid wm_pid xvfb_pid; do
        if [ -n "${!pid_variable}" ]; then
            kill "${!pid_variable}" 2>/dev/null
            wait "${!pid_variable}" 2>/dev/null
            printf -v "$pid_variable" '%s' ''
        fi
    done
    rm -f "$work/display"
done

finish "all placement checks passed"
