#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a probe inside a real GNOME Shell 43 session, headless: the Shell as a
# Wayland compositor on a virtual monitor, with Xwayland for X11 programs and
# the XSETTINGS daemon for their scale and fonts, as a login session has them;
# in a private session bus, beside a private, empty system bus (the Shell
# asks it for logind, polkit and the like and goes on without them).
#
# Usage: scripts/gnome-shell-session.sh [--monitor WxH] PROBE_JS OUT_DIR
#   PROBE_JS  the probe: an automation script for the Shell (a module with an
#             async run(); the Shell ends when run() returns, with exit code
#             0, or 1 when it throws). It runs once the Shell is up, and
#             finds the helpers of scripts/gnome-shell-session.js as
#             imports.perf.session; it must call their sessionReady() first.
#   OUT_DIR   an existing folder for what the probe writes (it finds it in
#             TRAMELO_PROBE_DIR), and for the Shell's output, shell.log.
#   --monitor the virtual monitor's size in pixels, 1280x800 unless given.
# The Shell takes applications from XDG_DATA_DIRS as this script is given it.
#
# GNOME Shell 43 sometimes hangs for good while it starts (about one start in
# six, seen while it spawned the input method daemon). A start that has not
# reached the probe within a minute is ended, the whole session with it, and
# the next is tried; three in all.
# Exit codes: 0 the probe ran to its end, 1 it failed or the Shell failed
# after starting (see OUT_DIR/shell.log), 77 no Shell could be started.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# One session, run inside its own session bus (dbus-run-session).
inside_session() {
    local session=$1 out=$2 monitor=$3 system_bus_pid shell_pid xsettings_pid=
    export XDG_RUNTIME_DIR="$session/runtime" HOME="$session/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_DATA_HOME="$HOME/.local/share"
    # A GNOME Wayland session as the display manager starts it; no
    # platform, display or scale of any other session comes along.
    export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome
    unset DISPLAY WAYLAND_DISPLAY XAUTHORITY QT_QPA_PLATFORM QT_SCALE_FACTOR \
        QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR GDK_SCALE GDK_BACKEND

    cat >"$session/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$session/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
    dbus-daemon --config-file="$session/system-bus.conf" --nofork --nopidfile \
        --print-address=3 3>"$session/system-bus-address" 2>>"$out/shell.log" &
    system_bus_pid=$!
    for _ in $(seq 50); do
        [ -s "$session/system-bus-address" ] && break
        sleep 0.1
    done
    DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$session/system-bus-address")
    export DBUS_SYSTEM_BUS_ADDRESS

    mkdir -p "$session/js/perf"
    cp "$here/gnome-shell-session.js" "$session/js/perf/session.js"
    cp "$probe" "$session/js/perf/probe.js"
    GNOME_SHELL_JS="$session/js:resource:///org/gnome/shell" SHELL_PERF_MODULE=probe \
        TRAMELO_PROBE_DIR="$out" \
        gnome-shell --headless --wayland --virtual-monitor "$monitor" >>"$out/shell.log" 2>&1 &
    shell_pid=$!

    # The probe names the Shell's X display once the Shell is up; the
    # XSETTINGS daemon then comes, as in a session, and the probe goes on
    # once it has published the X resources (Xft.dpi).
    for _ in $(seq 600); do
        [ -s "$out/display" ] && break
        kill -0 "$shell_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -s "$out/display" ]; then
        local display auth
        display=$(cat "$out/display")
        auth=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
        DISPLAY=$display XAUTHORITY=$auth /usr/libexec/gsd-xsettings >>"$out/shell.log" 2>&1 &
        xsettings_pid=$!
        for _ in $(seq 100); do
            DISPLAY=$display XAUTHORITY=$auth xprop -root RESOURCE_MANAGER 2>/dev/null |
                grep -q 'Xft\.dpi' && break
            sleep 0.1
        done
        touch "$out/xsettings-ready"
    fi
    wait "$shell_pid"
    local status=$?
    [ -z "$xsettings_pid" ] || kill "$xsettings_pid" 2>/dev/null
    kill "$system_bus_pid" 2>/dev/null
    wait 2>/dev/null
    return "$status"
}

if [ "${1:-}" = --inside ]; then
    probe=$5
    inside_session "$2" "$3" "$4"
    exit $?
fi

monitor=1280x800
if [ "${1:-}" = --monitor ]; then
    monitor=${2:?usage: gnome-shell-session.sh [--monitor WxH] PROBE_JS OUT_DIR}
    shift 2
fi
probe=$(realpath "${1:?usage: gnome-shell-session.sh [--monitor WxH] PROBE_JS OUT_DIR}")
out=$(realpath "${2:?usage: gnome-shell-session.sh [--monitor WxH] PROBE_JS OUT_DIR}")
for tool in gnome-shell dbus-run-session dbus-daemon Xwayland xprop; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing (scripts/deps.sh installs it)" >&2
        exit 77
    }
done
[ -x /usr/libexec/gsd-xsettings ] || {
    echo "/usr/libexec/gsd-xsettings is missing (scripts/deps.sh installs it)" >&2
    exit 77
}

# The session runs in a process group of its own (setsid), which is ended
# whole: the Shell, Xwayland, the buses and what they started.
session_pid=
end_session() {
    if [ -n "$session_pid" ]; then
        kill -TERM -- "-$session_pid" 2>/dev/null
        for _ in $(seq 30); do
            kill -0 "$session_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$session_pid" 2>/dev/null
        wait "$session_pid" 2>/dev/null
        session_pid=
    fi
}
# Xwayland's sockets go in /tmp/.X11-unix, which Mutter wants as the system
# keeps it: owned by root, writable by all, sticky (1777). A machine that
# booted without systemd's tmpfiles (a container, a CI sandbox) may have none;
# Mutter then makes it itself with the umask taken off (1755 under 022) and
# refuses it ever after ("Directory /tmp/.X11-unix is not writable"), on
# this start and every later one. Made or mended here as tmpfiles would,
# when that is ours to do.
x11_sockets=/tmp/.X11-unix
if [ ! -d "$x11_sockets" ] || [ "$(stat -c '%a %u' "$x11_sockets")" != "1777 0" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        mkdir -p "$x11_sockets" && chown root:root "$x11_sockets" && chmod 1777 "$x11_sockets"
    fi
    if [ "$(stat -c '%a %u' "$x11_sockets" 2>/dev/null)" != "1777 0" ]; then
        echo "$x11_sockets must be a folder owned by root with mode 1777 for Xwayland" \
            "(it is: $(stat -c '%a, owned by %U' "$x11_sockets" 2>/dev/null || echo missing))" >&2
        exit 77
    fi
fi

trap 'end_session; rm -rf "$out/.session"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for attempt in 1 2 3; do
    rm -rf "$out/.session" "$out/display" "$out/xsettings-ready"
    mkdir -p "$out/.session/home" "$out/.session/runtime"
    chmod 700 "$out/.session/runtime"
    echo "--- attempt $attempt ---" >>"$out/shell.log"
    setsid dbus-run-session -- bash "${BASH_SOURCE[0]}" --inside "$out/.session" "$out" \
        "$monitor" "$probe" >>"$out/shell.log" 2>&1 &
    session_pid=$!
    for _ in $(seq 600); do
        [ -s "$out/display" ] && break
        kill -0 "$session_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -s "$out/display" ]; then
        wait "$session_pid"
        status=$?
        session_pid=
        exit "$status"
    fi
    if kill -0 "$session_pid" 2>/dev/null; then
        echo "attempt $attempt: the Shell did not start within a minute" >&2
    else
        echo "attempt $attempt: the Shell ended before it started" >&2
    fi
    end_session
done
echo "GNOME Shell could not be started: $(tail -n 5 "$out/shell.log")" >&2
exit 77
