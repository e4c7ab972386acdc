# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end tests that use the program through AT-SPI, as
# assistive technology does.
#
#   bus_launcher
#       The path of the accessibility bus's launcher (package at-spi2-core).
#   start_accessibility_bus WORK_DIR
#       Starts the accessibility bus beside the session bus (the launcher
#       answers org.a11y.Bus there and starts the registry on demand), sets
#       bus_pid, and tells toolkits that assistive technology is listening.
#       Returns 1, with the reason on standard error, when the bus does not
#       come up.

bus_launcher=/usr/libexec/at-spi-bus-launcher

# The AT-SPI scripts import a module beside them; Python must not write its
# bytecode cache into the source tree.
export PYTHONDONTWRITEBYTECODE=1

start_accessibility_bus() {
    local work=$1 address= _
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
