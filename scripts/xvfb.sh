# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that run the program under a virtual X server.
#
# start_xvfb WORK_DIR starts Xvfb on a free display, sets xvfb_pid and exports
# DISPLAY; it returns 1, with the reason on standard error, when no server
# comes up. The caller kills "$xvfb_pid" when it is done.
start_xvfb() {
    local work=$1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        echo "Xvfb could not be started: $(tail -n 3 "$work/xvfb.log")" >&2
        return 1
    fi
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
}

# start_window_manager WORK_DIR starts openbox on "$DISPLAY", sets wm_pid and
# waits until it manages the screen; it returns 1, with the reason on standard
# error, when openbox is missing or does not come up. The caller kills
# "$wm_pid" when it is done.
start_window_manager() {
    local work=$1
    if ! command -v openbox >/dev/null; then
        echo "openbox is not installed (scripts/deps.sh installs it)" >&2
        return 1
    fi
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "openbox could not be started: $(tail -n 3 "$work/openbox.log")" >&2
    return 1
}
