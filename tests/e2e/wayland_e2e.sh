#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real desktop program on Wayland: under weston's headless compositor,
# with Qt's Wayland platform (never falling back to X11), in a private D-Bus
# session with its own accessibility bus. A headless compositor has no seat
# for keys or clicks, so the program is used through AT-SPI, as assistive
# technology uses it: a11y_drive.py converts 1 mile to nautical miles,
# a11y_probe.py reads the result back, and Soubor > Konec ends the program,
# which must exit with code 0.
#
# Usage: wayland_e2e.sh PATH_TO_TRAMELO
# Exit codes: 0 passed, 1 failed, 77 skipped (weston, the D-Bus session or
# the accessibility bus could not be started).
set -uo pipefail

program=${1:?usage: wayland_e2e.sh PATH_TO_TRAMELO}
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
for tool in weston dbus-run-session dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/deps.sh installs it)"
done
[ -x "$bus_launcher" ] || skip "$bus_launcher is missing (package at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || skip "pyatspi is missing (package python3-pyatspi)"

# Everything below runs in a private session bus, which ends with this script;
# dbus-run-session passes on its exit code.
if [ -z "${TRAMELO_WAYLAND_SESSION:-}" ]; then
    TRAMELO_WAYLAND_SESSION=1 dbus-run-session -- bash "${BASH_SOURCE[0]}" "$@"
    exit $?
fi
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || skip "no D-Bus session bus"

# shellcheck source=scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
make_work_dir program_pid bus_pid weston_pid
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
# No X server for the program to fall back to.
unset DISPLAY

# The compositor, on a socket of its own in the private runtime folder.
socket=tramelo-e2e
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] ||
    skip "weston's headless compositor could not be started: $(tail -n 3 "$work/weston.log")"
export WAYLAND_DISPLAY=$socket
echo "ok: weston's headless compositor is at $WAYLAND_DISPLAY"

start_accessibility_bus "$work" || skip "no accessibility bus for the test"

# Only the Wayland platform: if Qt's Wayland plugin (qt6-wayland) were
# missing, the program would fail to start rather than run elsewhere.
LC_ALL=C.UTF-8 QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    "$program" >"$work/program.log" 2>&1 &
program_pid=$!

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
show_logs() {
    echo "--- program output ---" >&2
    cat "$work/program.log" >&2
    echo "--- weston ---" >&2
    tail -n 20 "$work/weston.log" >&2
}

if ! timeout 60 "$python" "$here/a11y_drive.py" convert 1 mile "n mile"; then
    show_logs
    echo "FAIL: the conversion could not be made through AT-SPI" >&2
    exit 1
fi

expected=" 0.86897624190"
status=1
for _ in $(seq 10); do
    timeout 60 "$python" "$here/a11y_probe.py" "$expected" >"$work/probe.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] && break
    sleep 0.5
done
cat "$work/probe.log"
[ "$status" -eq 0 ] || fail "the window as AT-SPI reads it"

timeout 60 "$python" "$here/a11y_drive.py" quit || fail "Soubor > Konec could not be chosen"
exit_code=
for _ in $(seq 100); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
        wait "$program_pid"
        exit_code=$?
        program_pid=
        break
    fi
    sleep 0.1
done
if [ -z "$exit_code" ]; then
    fail "the program did not end after Soubor > Konec"
elif [ "$exit_code" -ne 0 ]; then
    fail "the program ended with exit code $exit_code"
else
    echo "ok: Soubor > Konec ends the program with exit code 0"
fi

if [ "$failures" -ne 0 ]; then
    show_logs
    echo "$failures failed" >&2
    exit 1
fi
echo "all Wayland checks passed"
