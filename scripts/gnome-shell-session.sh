#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a probe inside a real GNOME Shell session, headless: the Shell as a
# Wayland compositor on a virtual monitor, with Xwayland for X11 programs and
# the XSETTINGS daemon for their scale and fonts, as a login session has them;
# in a private session bus, beside a private, empty system bus (the Shell
# asks it for logind, polkit and the like and goes on without them).
#
# Usage: scripts/gnome-shell-session.sh [--monitor WxH] PROBE_JS OUT_DIR
#   PROBE_JS  the probe: an ES module exporting an async run(). It runs once
#             the Shell is up; the Shell ends when run() returns, with exit
#             code 0, or 1 when it throws. It imports the helpers of
#             scripts/gnome-shell-session.js as './session.js' and must
#             call their sessionReady() first.
#   OUT_DIR   an existing folder for what the probe writes (it finds it in
#             TRAMELO_PROBE_DIR), and for the Shell's output, shell.log.
#   --monitor the virtual monitor's size in pixels, 1280x800 unless given.
# The Shell takes applications from XDG_DATA_DIRS as this script is given it.
#
# The Shell runs an automation script in one of two ways, chosen here by its
# version (gnome-shell --version):
#  - before 45 (Debian 12 has 43): a legacy module, imports.perf.NAME, that
#    it finds on the search path GNOME_SHELL_JS and names SHELL_PERF_MODULE;
#    the Shell's own modules are imports.ui.*;
#  - from 45 on (Debian 13 has 48): an ES module given with
#    --automation-script=FILE, which main.js imports from
#    global.automationScript; the Shell's own modules are ES modules under
#    resource:///org/gnome/shell/.
# Either way the Shell calls the entry module's run(), once it has started
# up and its performance helper (gnome-shell-perf-helper) is on the bus. The
# entry module, written here for the Shell that runs, hands the Shell's main
# module to the helpers and runs the probe; probe and helpers are the same
# ES modules on every Shell (the Shell 43 entry imports them with import()).
#
# GNOME Shell 43 sometimes hangs for good while it starts (about one start in
# six, seen while it spawned the input method daemon). A start that has not
# reached the probe within a minute is ended, the whole session with it, and
# the next is tried; three in all.
# Exit codes: 0 the probe ran to its end; 1 it failed, or the Shell failed
# after starting, or the Shell started (its Wayland socket came) but never
# ran the probe (see OUT_DIR/shell.log); 77 no Shell could be started.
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

    # What the session bus starts on demand (the settings store dconf, the
    # desktop portal that Qt asks for the colour scheme and the title bar's
    # buttons) gets the session's folders and display, as a login session
    # gives them (gnome-session does it there): the bus has only the
    # environment this script was started with, whose settings would be
    # written to the machine's own home, and with no display the portal's
    # backend can't start.
    local wayland_display=wayland-0
    dbus-update-activation-environment HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_CACHE_HOME \
        XDG_DATA_HOME XDG_DATA_DIRS XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_SESSION_DESKTOP \
        DBUS_SYSTEM_BUS_ADDRESS "WAYLAND_DISPLAY=$wayland_display" DISPLAY= XAUTHORITY= \
        2>>"$out/shell.log"

    mkdir -p "$session/js"
    cp "$here/gnome-shell-session.js" "$session/js/session.js"
    cp "$probe" "$session/js/probe.js"
    export TRAMELO_PROBE_DIR="$out" TRAMELO_SESSION_JS="$session/js" \
        TRAMELO_SHELL_VERSION="$shell_version"
    local shell=(gnome-shell --headless --wayland --wayland-display "$wayland_display"
        --virtual-monitor "$monitor")
    if [ "$shell_version" -ge 45 ]; then
        cat >"$session/js/entry.js" <<'EOF'
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import * as Scripting from 'resource:///org/gnome/shell/ui/scripting.js';
import {useShell} from './session.js';
import * as probe from './probe.js';

export const METRICS = {};

export async function run() {
    // The Shell ends its performance helper when run() returns, and fails
    // when it can't: the helper ends itself after 30 s without calls,
    // sooner than a probe is done.
    await Scripting.disableHelperAutoExit();
    useShell(Main);
    await probe.run();
}
EOF
        shell+=("--automation-script=$session/js/entry.js")
    else
        mkdir -p "$session/legacy/perf"
        cat >"$session/legacy/perf/probe.js" <<'EOF'
/* exported run, METRICS */
var METRICS = {};

async function run() {
    const {Gio, GLib} = imports.gi;
    const uri = name =>
        Gio.File.new_for_path(`${GLib.getenv('TRAMELO_SESSION_JS')}/${name}`).get_uri();
    const session = await import(uri('session.js'));
    session.useShell(imports.ui.main);
    const probe = await import(uri('probe.js'));
    await probe.run();
}
EOF
        export GNOME_SHELL_JS="$session/legacy:resource:///org/gnome/shell" SHELL_PERF_MODULE=probe
    fi
    "${shell[@]}" >>"$out/shell.log" 2>&1 &
    shell_pid=$!

    # The probe names the Shell's X display once the Shell is up; the
    # XSETTINGS daemon then comes, as in a session, and the probe goes on
    # once it has published the X resources (Xft.dpi).
    # Meanwhile the Shell's Wayland socket tells that it has started (Mutter
    # makes it before the Shell loads the probe), for a start that then never
    # reaches the probe.
    for _ in $(seq 600); do
        [ -S "$XDG_RUNTIME_DIR/$wayland_display" ] && touch "$out/shell-started"
        [ -s "$out/display" ] && break
        kill -0 "$shell_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ ! -S "$XDG_RUNTIME_DIR/$wayland_display" ] || touch "$out/shell-started"
    if [ -s "$out/display" ]; then
        local display auth
        display=$(cat "$out/display")
        auth=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
        dbus-update-activation-environment "DISPLAY=$display" "XAUTHORITY=$auth" \
            2>>"$out/shell.log"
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
    probe=$5 shell_version=$6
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
for tool in gnome-shell dbus-run-session dbus-daemon dbus-update-activation-environment Xwayland xprop; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing (scripts/deps.sh installs it)" >&2
        exit 77
    }
done
[ -x /usr/libexec/gsd-xsettings ] || {
    echo "/usr/libexec/gsd-xsettings is missing (scripts/deps.sh installs it)" >&2
    exit 77
}
# "GNOME Shell 48.7": the major version.
shell_version=$(gnome-shell --version 2>/dev/null | sed -n 's/^GNOME Shell \([0-9][0-9]*\).*/\1/p')
[ -n "$shell_version" ] || {
    echo "gnome-shell --version names no version: $(gnome-shell --version 2>&1)" >&2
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

# The session's folder goes once the session has ended. The desktop portal's
# document store mounts a file system (FUSE) at runtime/doc in it, which
# goes when the store ends, a moment after the session; a mount still there
# after three seconds is taken off, and a folder with a mount in it is left
# as it is rather than removed.
mounts_under() {
    awk -v dir="$1/" 'index($2, dir) == 1 { print $2 }' /proc/mounts | sort -r
}
remove_session_dir() {
    local dir=$out/.session mount
    [ -e "$dir" ] || return 0
    for _ in $(seq 30); do
        [ -z "$(mounts_under "$dir")" ] && break
        sleep 0.1
    done
    for mount in $(mounts_under "$dir"); do
        fusermount -u -z "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null
    done
    if [ -n "$(mounts_under "$dir")" ]; then
        echo "$dir is left in place: something is still mounted in it" \
            "($(mounts_under "$dir" | tr '\n' ' '))" >&2
        return 1
    fi
    rm -rf "$dir"
}

trap 'end_session; remove_session_dir' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

started_without_probe=0
for attempt in 1 2 3; do
    remove_session_dir || exit 1
    rm -f "$out/display" "$out/xsettings-ready" "$out/shell-started"
    mkdir -p "$out/.session/home" "$out/.session/runtime"
    chmod 700 "$out/.session/runtime"
    echo "--- attempt $attempt ---" >>"$out/shell.log"
    setsid dbus-run-session -- bash "${BASH_SOURCE[0]}" --inside "$out/.session" "$out" \
        "$monitor" "$probe" "$shell_version" >>"$out/shell.log" 2>&1 &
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
    if [ -e "$out/shell-started" ]; then
        started_without_probe=$((started_without_probe + 1))
        if kill -0 "$session_pid" 2>/dev/null; then
            echo "attempt $attempt: GNOME Shell $shell_version started but did not run the" \
                "probe within a minute" >&2
        else
            echo "attempt $attempt: GNOME Shell $shell_version started but ended before it" \
                "ran the probe" >&2
        fi
    elif kill -0 "$session_pid" 2>/dev/null; then
        echo "attempt $attempt: the Shell did not start within a minute" >&2
    else
        echo "attempt $attempt: the Shell ended before it started" >&2
    fi
    end_session
done
if [ "$started_without_probe" -gt 0 ]; then
    echo "GNOME Shell $shell_version started but never ran the probe: $(tail -n 5 "$out/shell.log")" >&2
    exit 1
fi
echo "GNOME Shell could not be started: $(tail -n 5 "$out/shell.log")" >&2
exit 77
