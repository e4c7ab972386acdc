#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The about window in the real program under Xvfb, as a person uses it:
# opened twice from the menu (Alt+N, O), clicked on its links and dragged on
# its text, with a stand-in xdg-open that records each request to open a page.
# Started from a folder holding someone else's Help.html, which must never be
# the page opened. Then a copy of the program with no help page installed
# beside it: the help menu item and the help link say so in a box instead.
#
#   desktop_session.sh <program>
#
# Exits 77 (skipped) when Xvfb, xdotool or xclip is not installed.
# shellcheck disable=SC2317 # the conditions are called through wait_for
set -uo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/test_lib.sh
. "$here/../support/test_lib.sh"

skip_without_tools Xvfb xdotool xclip
require_built "$program"

# shellcheck source=scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
make_work_dir xvfb_pid program_pid

requests() { [ -f "$work/opened" ] && wc -l <"$work/opened" || echo 0; }
has_requests() { [ "$(requests)" -ge "$1" ]; }
request() { sed -n "${1}p" "$work/opened"; }
about_windows() { xdotool search --onlyvisible --name '^O aplikaci\.\.\.$' 2>/dev/null; }
has_about_windows() { [ "$(about_windows | wc -l)" -ge "$1" ]; }

mkdir -p "$work/bin" "$work/elsewhere"
mkdir -m 700 "$work/runtime"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened"
OPENER
chmod +x "$work/bin/xdg-open"
echo '<p>not the program'"'"'s help</p>' >"$work/elsewhere/Help.html"

start_xvfb "$work" || fail_now "no X server for the test"

program_dir=$(cd "$(dirname "$program")" && pwd)
(cd "$work/elsewhere" &&
    exec env PATH="$work/bin:$PATH" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        XDG_CURRENT_DESKTOP= "$program_dir/$(basename "$program")") 2>"$work/program.log" &
program_pid=$!

main_window=$(wait_for_window "$program_pid" '^Tramelo' 20) || {
    cat "$work/program.log"
    fail_now "the main window did not appear"
}

# Two about windows, each opened from the main window's menu.
for count in 1 2; do
    xdotool windowfocus --sync "$main_window"
    xdotool key --delay 50 alt+n o
    wait_for 20 has_about_windows "$count" || fail "about window $count did not open"
done
for window in $(about_windows); do
    geometry=$(xdotool getwindowgeometry "$window" | tr -s ' \n' ' ')
    case $geometry in
    *"Position: 337,216 "*"Geometry: 250x175"*) ;;
    *) fail "an about window is not at 337,216, 250x175: $geometry" ;;
    esac
done
about=$(about_windows | tail -n 1)

# The caption of the author link opens nothing: the help link's request,
# made after it, is the first one.
xdotool mousemove --window "$about" 60 140 click 1
xdotool mousemove --window "$about" 40 117 click 1
wait_for 20 has_requests 1 || fail "clicking the help link made no request"
help_page="file://$program_dir/Help.html"
[ "$(request 1)" = "$help_page" ] || fail "the help link opened '$(request 1)', not $help_page"

# A drag on the text ends with the button; then the author link still works.
xdotool mousemove --window "$about" 40 40 mousedown 1 mousemove --window "$about" 120 150 mouseup 1
xdotool mousemove --window "$about" 40 40 click --repeat 2 --delay 80 1
xdotool mousemove --window "$about" 90 157 click 1
wait_for 20 has_requests 2 || fail "clicking the author link after a drag made no request"
[ "$(request 2)" = "http://tramelo.example.org" ] || fail "the author link opened '$(request 2)'"

# Nápověda > Nápověda in the main window.
xdotool windowfocus --sync "$main_window"
xdotool key --delay 50 alt+n n
wait_for 20 has_requests 3 || fail "the help menu item made no request"
[ "$(request 3)" = "$help_page" ] || fail "the help menu item opened '$(request 3)', not $help_page"

kill -0 "$program_pid" 2>/dev/null || fail "the program has ended"
[ "$(requests)" -eq 3 ] || fail "$(requests) requests instead of 3: $(tr '\n' ' ' <"$work/opened")"
kill "$program_pid" 2>/dev/null
wait "$program_pid" 2>/dev/null
program_pid=

# A copy of the program with no help page beside it or in ../share/tramelo.
no_help="Nápověda není nainstalována (chybí soubor Help.html)."
mkdir -p "$work/bare/bin"
cp "$program_dir/$(basename "$program")" "$work/bare/bin/tramelo"
(cd "$work/elsewhere" &&
    exec env PATH="$work/bin:$PATH" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        XDG_CURRENT_DESKTOP= "$work/bare/bin/tramelo") 2>"$work/program.log" &
program_pid=$!
main_window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tramelo 1' | head -n 1)
[ -n "$main_window" ] || fail "the copy without a help page did not start"

boxes() { xdotool search --onlyvisible --name '^Tramelo$' 2>/dev/null; }
has_box() { [ -n "$(boxes)" ]; }
has_no_box() { [ -z "$(boxes)" ]; }
# Waits for the box, checks its text (Ctrl+C copies it) and closes it with Enter.
box_says_no_help() {
    local name=$1 box copied=
    if ! wait_for 20 has_box; then
        fail "$name: no box told that the help page is missing"
        return
    fi
    box=$(boxes | head -n 1)
    xdotool windowfocus --sync "$box"
    xdotool key ctrl+c
    for _ in $(seq 50); do
        copied=$(xclip -o -selection clipboard 2>/dev/null)
        grep -qFx -- "$no_help" <<<"$copied" && break
        sleep 0.1
    done
    grep -qFx -- "$no_help" <<<"$copied" || fail "$name: the box says: $copied"
    xdotool key Return
    wait_for 20 has_no_box || fail "$name: Enter did not close the box"
}

xdotool windowfocus --sync "$main_window"
xdotool key --delay 50 alt+n n
box_says_no_help "the help menu item"
xdotool windowfocus --sync "$main_window"
xdotool key --delay 50 alt+n o
wait_for 20 has_about_windows 1 || fail "no about window opened in the copy"
about=$(about_windows | tail -n 1)
xdotool mousemove --window "$about" 40 117 click 1
box_says_no_help "the help link"
[ "$(requests)" -eq 3 ] || fail "a missing help page was asked for: $(tr '\n' ' ' <"$work/opened")"

finish "The about window works in the real program"
