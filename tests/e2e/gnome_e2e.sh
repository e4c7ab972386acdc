#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop program in the real GNOME Shell 43, started from its installed
# desktop entry as the dash starts it (scripts/gnome-shell-session.sh runs
# the Shell; tests/e2e/gnome_shell_probe.js acts inside it). Checks:
#  - on GNOME, with QT_QPA_PLATFORM unset, the window is an X11 one (Qt's
#    xcb platform) with GNOME's own title bar, not Qt's (not client
#    decorated); with QT_QPA_PLATFORM=xcb or =wayland the program keeps to it;
#  - the Shell's window tracker matches the window to
#    org.example.Tramelo.desktop on both platforms (its icon, its dash entry);
#  - the window can't be maximised, and no way of asking (the window
#    manager, Super+Up, a double click on the title bar, an X11 client's
#    _NET_WM_STATE request, the maximise button that Qt draws on Wayland)
#    moves it or leaves it maximised; the same keys and clicks do maximise
#    the sizeable about window, so they reach the window manager;
#  - closed by the Shell, the program ends;
#  - at scale 2 (the monitor set so through Mutter's DisplayConfig) the
#    window is twice the size, on X11 (through the XSETTINGS daemon's
#    Xft.dpi) and on Wayland.
# The screenshots (light and dark colour scheme, Wayland, scale 2) are kept
# in the folder TRAMELO_GNOME_SHOTS names, when it is set.
#
# Usage: gnome_e2e.sh BUILD_DIR SOURCE_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (GNOME Shell could not be
# started, three times over).
set -uo pipefail

build_dir=${1:?usage: gnome_e2e.sh BUILD_DIR SOURCE_DIR}
source_dir=${2:?usage: gnome_e2e.sh BUILD_DIR SOURCE_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/test_lib.sh
. "$here/../support/test_lib.sh"

require_built "$build_dir/app/tramelo"
# The probe drives the window with these; scripts/deps.sh installs them all.
fail_without_tools gnome-shell Xwayland dbus-run-session dbus-daemon xprop wmctrl
[ -x /usr/libexec/gsd-xsettings ] ||
    fail_now "/usr/libexec/gsd-xsettings is missing (scripts/deps.sh installs gnome-settings-daemon)"

# shellcheck source=scripts/xvfb.sh
. "$source_dir/scripts/xvfb.sh"
# shellcheck disable=SC2119 # no process of the test's own to end
make_work_dir
# The Shell finds the program through its installed desktop entry.
cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    fail_now "cmake --install $build_dir: $(tail -n 5 "$work/install.log")"
export XDG_DATA_DIRS="$work/prefix/share:/usr/local/share:/usr/share"

mkdir "$work/probe"
bash "$source_dir/scripts/gnome-shell-session.sh" --monitor 2560x1600 \
    "$here/gnome_shell_probe.js" "$work/probe"
status=$?
if [ -n "${TRAMELO_GNOME_SHOTS:-}" ]; then
    mkdir -p "$TRAMELO_GNOME_SHOTS"
    cp "$work/probe/"*.png "$TRAMELO_GNOME_SHOTS/" 2>/dev/null
fi
show_log() {
    echo "--- facts ---" >&2
    cat "$work/probe/facts" >&2 2>/dev/null
    echo "--- the Shell's output (end) ---" >&2
    grep -v '^dbus-daemon' "$work/probe/shell.log" | tail -n 40 >&2
}
case $status in
0) ;;
77) skip "GNOME Shell could not be started" ;;
*)
    show_log
    fail_now "the probe did not run to its end in GNOME Shell (exit status $status)"
    ;;
esac

facts=$work/probe/facts
# The value of a fact, empty when the probe did not record it.
value() { sed -n "s/^$1 //p" "$facts" | head -n 1; }

expect() {
    local key=$1 expected=$2 actual
    actual=$(value "$key")
    if [ "$actual" = "$expected" ]; then
        echo "ok: $key is $expected"
    else
        fail "$key is '$actual', expected '$expected'"
    fi
}

# Twice a width x height.
doubled() { awk -F x '{ print $1 * 2 "x" $2 * 2 }' <<<"$1"; }

grep '\.error ' "$facts" | while read -r line; do echo "FAIL: $line" >&2; done
grep -q '\.error ' "$facts" && failures=$((failures + 1))
expect shell.done true
expect shell.xft_dpi 96

for scenario in default xcb wayland scale2 scale2-wayland; do
    case $scenario in
    default | xcb | scale2) platform=x11 plugin=platforms/libqxcb.so ;;
    *) platform=wayland plugin=platforms/libqwayland-generic.so ;;
    esac
    expect "$scenario.client_type" "$platform"
    expect "$scenario.app_id" org.example.Tramelo.desktop
    expect "$scenario.can_maximize" false
    expect "$scenario.closed" true
    plugins=$(value "$scenario.plugins")
    if [[ ",$plugins," == *",$plugin,"* ]]; then
        echo "ok: $scenario loaded $plugin"
    else
        fail "$scenario loaded the plugins '$plugins', not $plugin"
    fi
    if [ "$platform" = x11 ]; then
        # GNOME's title bar: Mutter draws it, and Qt draws none of its own.
        expect "$scenario.client_decorated" false
        [[ "$plugins" != *wayland-decoration-client* ]] ||
            fail "$scenario loaded a title bar plugin of Qt's: $plugins"
    fi
done

# Every maximise request leaves the window as it was. Those that the window
# manager carries out whatever the window says (its own maximising; Qt's
# button on Wayland, which Mutter obeys) must be seen to maximise the window
# first, so that the undoing is what the check sees.
while read -r key result; do
    case $key in
    default.* | wayland.*) ;;
    *) continue ;;
    esac
    [[ "$result" == seen=* ]] || continue
    frame=${result#*frame=}
    frame=${frame%% before=*}
    before=${result#*before=}
    if [[ "$result" != *" maximized=0 "* ]]; then
        fail "$key: the window stayed maximised ($result)"
    elif [ "$frame" != "$before" ]; then
        fail "$key: the window's frame moved from $before to $frame"
    else
        echo "ok: $key leaves the window at $frame, not maximised"
    fi
done <"$facts"
for key in default.window-manager wayland.window-manager wayland.title-button; do
    case $(value "$key") in
    seen=true*) echo "ok: $key did maximise the window before it was undone" ;;
    '') fail "$key was not tried" ;;
    *) fail "$key never maximised the window: the request did not arrive" ;;
    esac
done
for request in super-up title-double-click net-wm-state; do
    expect "control.$request" maximized=3
done

expect scale2.xft_dpi 192
for pair in default:scale2 wayland:scale2-wayland; do
    single=$(value "${pair%%:*}.client")
    expect "${pair#*:}.client" "$(doubled "$single")"
done

[ "$failures" -eq 0 ] || show_log
finish "all GNOME Shell checks passed"
