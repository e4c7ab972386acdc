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
# pyatspi is Debian's, for Debian's python (another python3 may come first
# on the PATH).
python=/usr/bin/python3
# shellcheck source=tests/e2e/a11y_bus.sh
. "$here/a11y_bus.sh"

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

if [ ! -x "$program" ]; then
    echo "FAIL: the program $program is not built" >&2
    exit 1
fi
for tool in xdotool Xvfb dbus-run-session dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/deps.sh installs it)"
done
[ -x "$bus_launcher" ] || skip "$bus_launcher is missing (package at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || skip "pyatspi is missing (package python3-pyatspi)"

# Everything below runs in a private session bus, which ends with this script;
# dbus-run-session passes on its exit code.
if [ -z "${TRAMELO_A11Y_SESSION:-}" ]; then
    TRAMELO_A11Y_SESSION=1 dbus-run-session -- bash "${BASH_SOURCE[0]}" "$@"
    exit $?
fi
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || skip "no D-Bus session bus"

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

if ! window=$(wait_for_window "$program_pid" "^Tramelo 1\.0 "); then
    echo "FAIL: the main window did not appear" >&2
    cat "$work/program.log" >&2
    exit 1
fi
xdotool windowfocus --sync "$window"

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

# The result box is read through AT-SPI; the conversion may still be on its
# way, so the probe is tried again for a while.
expected=" 0.86897624190"
status=1
for _ in $(seq 10); do
    timeout 60 "$python" "$here/a11y_probe.py" "$expected" >"$work/probe.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] && break
    sleep 0.5
done
cat "$work/probe.log"
if [ "$status" -ne 0 ]; then
    echo "--- program output ---" >&2
    cat "$work/program.log" >&2
    echo "FAIL: the window as AT-SPI reads it" >&2
    exit 1
fi
echo "all accessibility checks passed"
