#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the real desktop program through AT-SPI, the bus screen readers use:
# under a virtual X server and a private D-Bus session with its own
# accessibility bus, converts 1 mile to nautical miles with the keyboard, then
# a11y_probe.py finds the program on the bus, checks the controls' names and
# reads the result box's text.
#
# Usage: a11y_e2e.sh PATH_TO_TRAMELO
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server, D-Bus session or
# accessibility bus could be started).
set -uo pipefail

program=${1:?usage: a11y_e2e.sh PATH_TO_TRAMELO}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/a11y_bus.sh
. "$here/a11y_bus.sh"

require_built "$program"
skip_without_tools xdotool Xvfb
skip_without_at_spi
# Everything below runs in a private session bus, which ends with the test.
rerun_in_private_session "$@"

# The X server picks a free display itself and writes its number when ready.
# shellcheck source=scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
make_work_dir program_pid bus_pid xvfb_pid
start_xvfb "$work" || skip "no X server for the test"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

start_accessibility_bus "$work" || skip "no accessibility bus for the test"

# The C locale's decimal point is '.', which the expected result uses.
LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    "$program" >"$work/program.log" 2>&1 &
program_pid=$!

window=$(focus_main_window "$program_pid" "$work/program.log") ||
    fail_now "the main window did not appear"

keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
typed() { xdotool type --clearmodifiers --delay 40 "$1"; }

# The focus starts in the input box; Tab selects a list's "[vyberte]", so
# typing replaces it; Space presses the button.
typed 1
keys Tab
typed mile
keys Tab
typed "n mile"
keys Tab space

# The result box, read through AT-SPI.
if ! probe_window "$work" " 0.86897624190"; then
    echo "--- program output ---" >&2
    cat "$work/program.log" >&2
    fail "the window as AT-SPI reads it"
fi
finish "all accessibility checks passed"
