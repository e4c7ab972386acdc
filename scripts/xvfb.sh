# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that run the program under a virtual X server.
#
#   make_work_dir [PID_VARIABLE...]
#       Makes a temporary folder, sets work to it, and arranges that the
#       script cleans up however it ends (an interrupt and a TERM included):
#       each process whose id one of the named variables then holds is ended
#       and waited for, and the folder is removed. The variables start empty;
#       an empty one, or a process that has ended already, is passed over.
#       The script's exit status stays its own.
#   start_xvfb WORK_DIR [SCREEN]
#       Starts Xvfb on a free display, sets xvfb_pid and exports DISPLAY; it
#       returns 1, with the reason on standard error, when no server comes up.
#       SCREEN is the screen's size and depth (default 1024x768x24).
#   start_window_manager WORK_DIR
#       Starts openbox on "$DISPLAY", sets wm_pid and waits until it manages
#       the screen; it returns 1, with the reason on standard error, when
#       openbox is missing or does not come up.
#   wait_for_window PID TITLE_PATTERN [SECONDS]
#       Prints the id of the first visible window whose title matches the
#       pattern (a regular expression, as xdotool reads it), once there is one.
#       Returns 1, with the reason on standard error, when the process PID
#       ends first or no such window appears within SECONDS (default 30).
#   focus_main_window PID [LOG]
#       Waits for the program's main window as wait_for_window does, gives it
#       the keyboard focus and prints its id. When the window does not
#       appear, returns 1 with the reason and LOG, the program's output, on
#       standard error.

make_work_dir() {
    work=$(mktemp -d)
    work_pid_variables=("$@")
    local variable
    for variable in "$@"; do
        printf -v "$variable" '%s' ''
    done
    trap clean_up_work EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

clean_up_work() {
    local variable pid
    for variable in "${work_pid_variables[@]}"; do
        pid=${!variable:-}
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
        fi
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}

start_xvfb() {
    local work=$1 screen=${2:-1024x768x24}
    # -noreset: by default the server starts afresh each time its last client
    # leaves, and a client that connects meanwhile is refused ("could not
    # connect to display"); the tests' short-lived xdotool and xprop calls
    # leave it without clients again and again.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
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

wait_for_window() {
    local pid=$1 pattern=$2 seconds=${3:-30} window _
    for _ in $(seq $((seconds * 10))); do
        window=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "the program ended before its window appeared" >&2
            return 1
        fi
        sleep 0.1
    done
    echo "no window titled '$pattern' appeared within $seconds s" >&2
    return 1
}

focus_main_window() {
    local pid=$1 log=${2:-} window
    if ! window=$(wait_for_window "$pid" "^Tramelo 1\.0 "); then
        [ -z "$log" ] || cat "$log" >&2
        return 1
    fi
    xdotool windowfocus --sync "$window"
    echo "$window"
}
