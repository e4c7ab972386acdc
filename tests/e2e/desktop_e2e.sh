#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the real desktop program under a virtual X server with the keyboard,
# as a person would, and reads its result through the clipboard.
#
# Usage: desktop_e2e.sh PATH_TO_TRAMELO PATH_TO_DOC_FACTS [openbox]
# With "openbox" the program runs under that window manager, otherwise on the
# bare X server, as in a kiosk session; the same keys must work in both.
# Under openbox, an X11 client's request to maximise the window is also
# tried: it must leave the window as it is, while the same request does
# maximise the sizeable about window. The texts the boxes must show come from
# the program's facts (tramelo_doc_facts).
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server could be started).
set -uo pipefail

program=${1:?usage: desktop_e2e.sh PATH_TO_TRAMELO PATH_TO_DOC_FACTS [openbox]}
facts=${2:?usage: desktop_e2e.sh PATH_TO_TRAMELO PATH_TO_DOC_FACTS [openbox]}
window_manager=${3:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/test_lib.sh
. "$here/../support/test_lib.sh"

require_built "$program"
require_built "$facts"
# What the boxes say: the window's texts of the convert command's fault and
# message ("…" stands for the input the fault quotes).
not_a_number=$(program_fact "$facts" faults not_a_number window) || exit 1
no_value=$(program_fact "$facts" messages no_value) || exit 1
fail_without_tools xdotool xclip xprop
[ -z "$window_manager" ] || fail_without_tools wmctrl
# The X server picks a free display itself and writes its number when ready.
skip_without_tools Xvfb
# shellcheck source=scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
make_work_dir xvfb_pid wm_pid program_pid
start_xvfb "$work" || skip "no X server for the test"
if [ -n "$window_manager" ]; then
    start_window_manager "$work" || fail_now "no window manager for the test"
    echo "ok: running under $window_manager"
fi

# The C locale's decimal point is '.', which the expected results use.
mkdir -m 700 "$work/runtime"
LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
    "$program" >"$work/program.log" 2>&1 &
program_pid=$!

window=$(focus_main_window "$program_pid" "$work/program.log") ||
    fail_now "the main window did not appear"

title=$(xdotool getwindowname "$window")
if [ "$title" = "Tramelo 1.0      --- Tramelo developers --- TD --- 2004 ---" ]; then
    echo "ok: the window's title is '$title'"
else
    fail "the window's title is '$title'"
fi

# The window's class, by which a desktop matches an X11 window to the desktop
# entry that names it (StartupWMClass): the entry's icon and dash entry.
desktop_entry="$here/../../packaging/org.example.Tramelo.desktop.in"
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
wm_class=$(xprop -id "$window" WM_CLASS)
if [ -n "$startup_class" ] && [[ "$wm_class" == *", \"$startup_class\"" ]]; then
    echo "ok: the window's class is the desktop entry's StartupWMClass ($wm_class)"
else
    fail "the window's $wm_class does not match the desktop entry's StartupWMClass '$startup_class'"
fi

keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
typed() { xdotool type --clearmodifiers --delay 40 "$1"; }

# Waits until the clipboard holds the expected text; prints what it holds.
clipboard_is() {
    local expected=$1 actual=
    for _ in $(seq 50); do
        actual=$(xclip -o -selection clipboard 2>/dev/null)
        [ "$actual" = "$expected" ] && break
        sleep 0.1
    done
    printf '%s' "$actual"
}

# Copies the result box's text: from the button, Shift+Tab goes back through
# the target list and the source list to the result box, which selects its
# text on entry.
copy_result() {
    keys shift+Tab shift+Tab shift+Tab ctrl+a ctrl+c
}

# Types a conversion starting with the focus in the input box and presses the
# button with Space; the focus is left on the button.
convert() {
    keys ctrl+a
    typed "$1"
    keys Tab
    [ "$4" = enabled ] && keys Tab # the result box, once enabled, comes next
    typed "$2"
    keys Tab
    typed "$3"
    keys Tab space
}

check() {
    local name=$1 expected=$2 actual
    actual=$(clipboard_is "$expected")
    if [ "$actual" = "$expected" ]; then
        echo "ok: $name gives '$actual'"
    else
        fail "$name: expected '$expected', the result box holds '$actual'"
    fi
}

# 1. The focus starts in the input box; one mile in nautical miles. Tab
#    selects a list's "[vyberte]", so typing replaces it.
convert 1 mile "n mile" disabled
copy_result
check "1 mile -> n mile" " 0.86897624190"

# 2. Alt+T, B chooses "Objem": cubic metres become litres (in "Délka" there
#    is no "m^3", so the result would not change).
keys alt+t
keys b
keys shift+Tab # from the result box back to the input box
convert 1 "m^3" l enabled
copy_result
check "Alt+T, B then 1 m^3 -> l" " 1000.00000000000"

# 3. Alt+T, O chooses "Obsah".
keys alt+t
keys o
keys shift+Tab
convert 1 ha ar enabled
copy_result
check "Alt+T, O then 1 ha -> ar" " 100.00000000000"

# Waits for a box captioned "Tramelo", copies its contents with Ctrl+C (the
# program's boxes put their caption, text and buttons on the clipboard), checks the
# text line and answers with Enter. The program then gives the focus back to
# the main window and its button itself: there is no window manager here.
box_says() {
    local name=$1 expected=$2 box copied=
    box=$(timeout 10 xdotool search --sync --onlyvisible --name "^Tramelo\$" | head -n 1)
    if [ -z "$box" ]; then
        fail "$name: no box captioned 'Tramelo' appeared"
        return
    fi
    xdotool windowfocus --sync "$box"
    keys ctrl+c
    for _ in $(seq 50); do
        copied=$(xclip -o -selection clipboard 2>/dev/null)
        grep -qFx -- "$expected" <<<"$copied" && break
        sleep 0.1
    done
    if grep -qFx -- "$expected" <<<"$copied" && grep -qx 'OK *' <<<"$copied"; then
        echo "ok: $name shows '$expected' with an OK button"
    else
        fail "$name: expected a box saying '$expected', it holds: $copied"
    fi
    keys Return
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^Tramelo\$" >/dev/null || break
        sleep 0.1
    done
    if xdotool search --onlyvisible --name "^Tramelo\$" >/dev/null; then
        fail "$name: Enter did not close the box"
    fi
}

# 4. A number that can't be read: the error box, and the program goes on.
keys shift+Tab
convert abc ha ar enabled
box_says "the fault 'abc'" "${not_a_number/…/abc}"

# 5. An empty input box: the information box. The focus is back on the button.
keys shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a BackSpace
keys Tab Tab Tab Tab space
box_says "an empty input" "$no_value"

# 6. Still converting after both boxes: the button has the focus again.
keys shift+Tab shift+Tab shift+Tab shift+Tab
convert 2 ha ar enabled
copy_result
check "2 ha -> ar after the boxes" " 200.00000000000"

# Asks openbox to maximise a window as an X11 client (a pager, a script) does,
# and waits until openbox has handled the request: it handles a window's
# requests in order, and makes the window "above" for the one after.
# shellcheck disable=SC2317 # called through wait_for
has_state() { xprop -id "$1" _NET_WM_STATE | grep -q "_NET_WM_STATE_$2"; }
# shellcheck disable=SC2317 # called through wait_for
is_maximised() { has_state "$1" MAXIMIZED; }
request_maximise() {
    local target=$1
    wmctrl -i -r "$target" -b add,maximized_vert,maximized_horz
    wmctrl -i -r "$target" -b add,above
    wait_for 5 has_state "$target" ABOVE ||
        fail "openbox did not handle the requests for window $target"
    wmctrl -i -r "$target" -b remove,above
}

# 7. Under openbox, the fixed main window is not maximised; the about window,
#    sizeable, is, by the same request.
if [ -n "$window_manager" ]; then
    before=$(xdotool getwindowgeometry "$window")
    request_maximise "$window"
    # A maximised state that arrived is undone by the program: wait for it.
    # shellcheck disable=SC2317 # called through wait_for
    unchanged() { ! is_maximised "$window" && [ "$(xdotool getwindowgeometry "$window")" = "$before" ]; }
    if wait_for 5 unchanged; then
        echo "ok: a request to maximise leaves the main window as it was"
    else
        fail "a request to maximise changed the main window: $(xprop -id "$window" _NET_WM_STATE)," \
            "$(xdotool getwindowgeometry "$window") where it was $before"
    fi
    keys alt+n o
    if about=$(wait_for_window "$program_pid" '^O aplikaci\.\.\.$' 10); then
        request_maximise "$about"
        if wait_for 5 is_maximised "$about"; then
            echo "ok: the same request maximises the sizeable about window"
        else
            fail "the request to maximise did not reach the about window either"
        fi
        xdotool windowfocus --sync "$about"
        keys Escape
    else
        fail "no about window opened (Alt+N, O)"
    fi
    xdotool windowfocus --sync "$window"
fi

# 8. Soubor > Konec (Alt+S, K) ends the program with exit code 0; under a
#    window manager its Alt+F4 does too (without one, Alt+F4 is nobody's).
if [ -n "$window_manager" ]; then
    ending="Alt+F4"
    keys alt+F4
else
    ending="Soubor > Konec"
    keys alt+s
    keys k
fi
if ! wait_for_exit program_pid 10; then
    fail "the program did not end after $ending"
elif [ "$exit_code" -ne 0 ]; then
    fail "the program ended with exit code $exit_code"
else
    echo "ok: $ending ends the program with exit code 0"
fi

if [ "$failures" -ne 0 ]; then
    echo "--- program output ---" >&2
    cat "$work/program.log" >&2
fi
finish "all end-to-end checks passed"
