#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time and peak memory of the desktop program beside a bare Qt window
# with the same widgets, under Xvfb, interleaved run by run.
#   bench/startup.sh [BUILD_DIR] [RUNS] [SESSION]
# SESSION is where the programs run: "none", without a session bus; "bus", on
# a private session bus that has no desktop portal and can start none (the
# program asks the bus for the portal's colour scheme, and the bus answers
# that there is none); "portal", on one with the desktop portal and its GTK
# backend running under GNOME's prefer-dark (the program reads the scheme
# and starts dark); "activation", the same, but before each of the program's
# runs the portal and its backend are ended, so that the program's read
# starts them again; "all" (the default), the four one after the other.
# Time: from launch until the window is mapped, polled every few milliseconds
# (xdotool's own --sync waits half a second between looks, too coarse here).
# Memory: the process's peak resident set (VmHWM) at that moment.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-15}
session=${3:-all}
# shellcheck source=bench/common.sh
. bench/common.sh
need Xvfb:xvfb xdotool:xdotool bc:bc
[ -x "$build/app/tramelo" ] && [ -x "$build/bench/tramelo_bare_window" ] || {
    echo "build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }

case $session in
all)
    for one in none bus portal activation; do
        bash "$0" "$build" "$runs" "$one" || exit 1
    done
    exit 0 ;;
none) unset DBUS_SESSION_BUS_ADDRESS ;;
bus | portal | activation)
    need dbus-run-session:dbus gdbus:libglib2.0-bin
    if [ "${TRAMELO_BENCH_SESSION:-}" != "$session" ]; then
        config=()
        [ "$session" = bus ] && config=(--config-file=tests/support/empty-session-bus.conf)
        TRAMELO_BENCH_SESSION=$session exec dbus-run-session "${config[@]}" -- \
            bash "$0" "$build" "$runs" "$session"
    fi ;;
*) echo "SESSION is none, bus, portal or all, not '$session'" >&2; exit 1 ;;
esac

# shellcheck source=scripts/xvfb.sh
. scripts/xvfb.sh
make_work_dir xvfb_pid
# The portal's document portal mounts a file system in the runtime folder.
trap '{ fusermount3 -u -z "$work/runtime/doc" 2>/dev/null || true; }; clean_up_work' EXIT
start_xvfb "$work" || exit 1
# A runtime folder of the run's own: without a bus address, none is found
# there either.
mkdir -m 700 "$work/runtime" "$work/config"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
if [ "$session" = portal ] || [ "$session" = activation ]; then
    need /usr/libexec/xdg-desktop-portal-gtk:xdg-desktop-portal-gtk gsettings:libglib2.0-bin \
        dconf:dconf-cli
    export XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=dconf
    dbus-update-activation-environment DISPLAY XDG_CURRENT_DESKTOP XDG_RUNTIME_DIR \
        XDG_CONFIG_HOME GSETTINGS_BACKEND
    gsettings set org.gnome.desktop.interface color-scheme prefer-dark
    # The first read starts the portal; it is running before the first launch.
    portal_dark() {
        gdbus call --session --dest org.freedesktop.portal.Desktop \
            --object-path /org/freedesktop/portal/desktop \
            --method org.freedesktop.portal.Settings.Read org.freedesktop.appearance \
            color-scheme 2>/dev/null | grep -q 'uint32 1'
    }
    for _ in $(seq 300); do portal_dark && break; sleep 0.1; done
    portal_dark || { echo "the portal did not come up" >&2; exit 1; }
fi

# One launch: prints "milliseconds kibibytes".
measure() {
    local title=$1; shift
    local start end pid window hwm
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>&1 &
    pid=$!
    window=
    for _ in $(seq 3000); do
        window=$(xdotool search --onlyvisible --pid "$pid" --name "$title" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.002
    done
    end=${EPOCHREALTIME/./}
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    [ -n "$window" ] || { echo "no window" >&2; exit 1; }
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo "$(( (end - start) / 1000 )) $hwm"
}


# Ends the process that has a name on the bus, and waits until the name is
# free.
owns() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}
end_service() {
    local pid
    pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null |
        sed -n 's/^(uint32 \([0-9]*\),)$/\1/p') || pid=
    [ -n "$pid" ] || return 0 # not running
    kill "$pid"
    for _ in $(seq 200); do owns "$1" || return 0; sleep 0.01; done
    echo "$1 did not end" >&2; exit 1
}
before_program() {
    if [ "$session" = activation ]; then
        end_service org.freedesktop.portal.Desktop
        end_service org.freedesktop.impl.portal.desktop.gtk
    fi
}

tramelo_ms=() tramelo_kib=() bare_ms=() bare_kib=()
before_program
measure "Tramelo" "$build/app/tramelo" >/dev/null    # warm the file cache
measure "Bare window" "$build/bench/tramelo_bare_window" >/dev/null
for _ in $(seq "$runs"); do
    before_program
    read -r ms kib < <(measure "Tramelo" "$build/app/tramelo")
    tramelo_ms+=("$ms"); tramelo_kib+=("$kib")
    read -r ms kib < <(measure "Bare window" "$build/bench/tramelo_bare_window")
    bare_ms+=("$ms"); bare_kib+=("$kib")
done

t_ms=$(printf '%s\n' "${tramelo_ms[@]}" | median)
b_ms=$(printf '%s\n' "${bare_ms[@]}" | median)
t_kib=$(printf '%s\n' "${tramelo_kib[@]}" | median)
b_kib=$(printf '%s\n' "${bare_kib[@]}" | median)
echo "session: $session"
printf '%-12s %10s %12s\n' "" "median ms" "median MiB"
printf '%-12s %10s %12.1f\n' "Tramelo" "$t_ms" "$(echo "$t_kib / 1024" | bc -l)"
printf '%-12s %10s %12.1f\n' "bare window" "$b_ms" "$(echo "$b_kib / 1024" | bc -l)"
printf '%-12s %10.2f %12.2f\n' "ratio" "$(echo "$t_ms / $b_ms" | bc -l)" "$(echo "$t_kib / $b_kib" | bc -l)"
echo "($runs interleaved runs each, $(nproc) cores, $(date -u +%F))"
