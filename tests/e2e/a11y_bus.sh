# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the end-to-end tests that use the program through AT-SPI, as
# assistive technology does; it sources tests/support/test_lib.sh for them.
#
#   bus_launcher
#       The path of the accessibility bus's launcher (package at-spi2-core).
#   python
#       Debian's python, which has pyatspi (another python3 may come first on
#       the PATH).
#   skip_without_at_spi
#       Skips the test unless the session bus's tools, the launcher and
#       pyatspi are installed.
#   start_accessibility_bus WORK_DIR
#       Starts the accessibility bus beside the session bus (the launcher
#       answers org.a11y.Bus there and starts the registry on demand), sets
#       bus_pid, and tells toolkits that assistive technology is listening.
#       Returns 1, with the reason on standard error, when the bus does not
#       come up.
#   probe_window WORK_DIR EXPECTED_RESULT
#       Reads the main window through AT-SPI with a11y_probe.py: the controls'
#       names, and EXPECTED_RESULT in the result box. The conversion may still
#       be on its way, so the probe is tried again for a while. Prints what
#       the probe says; returns 1 when it never passed.

bus_launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3
a11y_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/test_lib.sh
. "$a11y_scripts/../support/test_lib.sh"

# The AT-SPI scripts import a module beside them; Python must not write its
# bytecode cache into the source tree.
export PYTHONDONTWRITEBYTECODE=1

skip_without_at_spi() {
    skip_without_tools dbus-run-session dbus-daemon dbus-send
    [ -x "$bus_launcher" ] || skip "$bus_launcher is missing (package at-spi2-core)"
    "$python" -c 'import pyatspi' 2>/dev/null || skip "pyatspi is missing (package python3-pyatspi)"
}

start_accessibility_bus() {
    local work=$1 address='' _
    "$bus_launcher" --launch-immediately >"$work/bus.log" 2>&1 &
    bus_pid=$!
    for _ in $(seq 100); do
        address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ')
        [ -n "$address" ] && break
        kill -0 "$bus_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$address" ]; then
        echo "the accessibility bus could not be started: $(tail -n 3 "$work/bus.log")" >&2
        return 1
    fi
    echo "ok: the accessibility bus is at $address"
    dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true 2>/dev/null
}

probe_window() {
    local work=$1 expected=$2 status=1 _
    for _ in $(seq 10); do
        timeout 60 "$python" "$a11y_scripts/a11y_probe.py" "$expected" >"$work/probe.log" 2>&1
        status=$?
        [ "$status" -eq 0 ] && break
        sleep 0.5
    done
    cat "$work/probe.log"
    return "$status"
}
