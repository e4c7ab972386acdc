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
# shellcheck source=tests/e2e/a11y_bus.sh
. "$here/a11y_bus.sh"

require_built "$program"
skip_without_tools weston
skip_without_at_spi
# Everything below runs in a private session bus, which ends with the test.
rerun_in_private_session "$@"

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
wait_while_running "$weston_pid" 10 test -S "$XDG_RUNTIME_DIR/$socket" ||
    skip "weston's headless compositor could not be started: $(tail -n 3 "$work/weston.log")"
export WAYLAND_DISPLAY=$socket
echo "ok: weston's headless compositor is at $WAYLAND_DISPLAY"

start_accessibility_bus "$work" || skip "no accessibility bus for the test"

# Only the Wayland platform: if Qt's Wayland plugin (qt6-wayland) were
# missing, the program would fail to start rather than run elsewhere.
LC_ALL=C.UTF-8 QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    "$program" >"$work/program.log" 2>&1 &
# shellcheck disable=SC2034 # make_work_dir and wait_for_exit take it by name
program_pid=$!

show_logs() {
    echo "--- program output ---" >&2
    cat "$work/program.log" >&2
    echo "--- weston ---" >&2
    tail -n 20 "$work/weston.log" >&2
}

if ! timeout 60 "$python" "$here/a11y_drive.py" convert 1 mile "n mile"; then
    show_logs
    fail_now "the conversion could not be made through AT-SPI"
fi

probe_window "$work" " 0.86897624190" || fail "the window as AT-SPI reads it"

timeout 60 "$python" "$here/a11y_drive.py" quit || fail "Soubor > Konec could not be chosen"
if ! wait_for_exit program_pid 10; then
    fail "the program did not end after Soubor > Konec"
elif [ "$exit_code" -ne 0 ]; then
    fail "the program ended with exit code $exit_code"
else
    echo "ok: Soubor > Konec ends the program with exit code 0"
fi

[ "$failures" -eq 0 ] || show_logs
finish "all Wayland checks passed"
