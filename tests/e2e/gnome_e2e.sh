#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop program in the real GNOME Shell (43 on Debian 12, 48 on
# Debian 13, 51 on sid at the time of writing), started from its installed desktop entry as the dash starts it
# (scripts/gnome-shell-session.sh runs the Shell; tests/e2e/gnome_shell_probe.js
# acts inside it). What is right depends on the Qt the program runs with,
# which the probe reads from the program's mapped libraries:
#  - with QT_QPA_PLATFORM unset, Qt before 6.8 gives an X11 window (Qt's xcb
#    platform, through Xwayland) with Mutter's own title bar and none of
#    Qt's; Qt 6.8 and later stay on Wayland, where Qt draws its adwaita
#    title bar (wayland-decoration-client/libadwaita.so), with a close
#    button and no maximise button. With QT_QPA_PLATFORM=xcb or =wayland the
#    program keeps to it; on Wayland, Qt before 6.8 draws its bradient bar;
#  - the Shell's window tracker matches the window to
#    org.example.Tramelo.desktop on every platform (its icon, its dash entry);
#  - the window can't be maximised, and no way of asking (the window
#    manager, Super+Up, a double click on the title bar, an X11 client's
#    _NET_WM_STATE request, the maximise button that Qt's bradient bar
#    draws) leaves it maximised or moved: those that the window manager
#    carries out are undone by the program; the same keys and clicks do
#    maximise the sizeable about window, so they reach the window manager;
#  - GNOME's dark style, switched on while the program runs, darkens the
#    window, read from its screenshots;
#  - closed by the Shell, the program ends;
#  - at scale 2 (the monitor set so through Mutter's DisplayConfig) the
#    window is drawn at twice the size, counted in the pixels of what it
#    drew (Mutter 48 gives a Wayland window's frame in logical pixels), on
#    X11 (through the XSETTINGS daemon's Xft.dpi) and on Wayland.
# The screenshots (light and dark colour scheme, X11, Wayland, scale 2) are
# kept in the folder TRAMELO_GNOME_SHOTS names, when it is set.
#
# Usage: gnome_e2e.sh BUILD_DIR SOURCE_DIR
# Exit codes: 0 passed, 1 failed (also when the Shell started but never ran
# the probe), 77 skipped (GNOME Shell could not be started, three times
# over).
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

# The home the session is started from, as the machine's own: what the
# session changes (the probe's settings) must stay in the session's home.
mkdir "$work/probe" "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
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

# The Qt the program runs with, the same in every start.
qt=$(value default.qt)
[[ "$qt" =~ ^6\.[0-9]+\.[0-9]+$ ]] || fail_now "the program's Qt version is '$qt'"
minor=$(cut -d . -f 2 <<<"$qt")
if [ "$minor" -ge 8 ]; then
    echo "ok: Qt $qt (6.8 or later): the program stays on Wayland with Qt's adwaita title bar"
    unset_platform=wayland title_bar=wayland-decoration-client/libadwaita.so
else
    echo "ok: Qt $qt (before 6.8): the program takes X11 with Mutter's title bar"
    unset_platform=x11 title_bar=wayland-decoration-client/libbradient.so
fi

for scenario in default xcb wayland scale2 scale2-wayland; do
    case $scenario in
    default | scale2) platform=$unset_platform ;;
    xcb) platform=x11 ;;
    *) platform=wayland ;;
    esac
    expect "$scenario.qt" "$qt"
    expect "$scenario.client_type" "$platform"
    expect "$scenario.app_id" org.example.Tramelo.desktop
    expect "$scenario.can_maximize" false
    expect "$scenario.closed" true
    plugins=$(value "$scenario.plugins")
    if [ "$platform" = x11 ]; then
        # GNOME's title bar: Mutter draws it, and Qt draws none of its own.
        expected=platforms/libqxcb.so
        expect "$scenario.mutter_frame" true
        [[ "$plugins" != *wayland-decoration-client* ]] ||
            fail "$scenario loaded a title bar plugin of Qt's: $plugins"
    else
        # Mutter draws no title bars for Wayland windows: Qt's own. Qt's
        # Wayland platform is libqwayland-generic.so up to Qt 6.8 (Debian
        # 13), libqwayland.so in later ones.
        expected="platforms/libqwayland-generic.so,$title_bar"
        [[ "$plugins" != platforms/libqwayland.so,* ]] ||
            expected="platforms/libqwayland.so,$title_bar"
        expect "$scenario.mutter_frame" false
    fi
    if [ "$plugins" = "$expected" ]; then
        echo "ok: $scenario loaded $plugins"
    else
        fail "$scenario loaded the plugins '$plugins', not '$expected'"
    fi
done

# Qt's adwaita title bar: a close button (its disc unlike the bar) and,
# where GNOME's maximise button would stand, the bare bar.
for scenario in default wayland; do
    if [ "$(value "$scenario.client_type")" != wayland ] ||
        [ "$title_bar" != wayland-decoration-client/libadwaita.so ]; then
        continue
    fi
    buttons=$(value "$scenario.title_buttons")
    bar=${buttons##*bar=}
    close=${buttons#close=}
    close=${close%% *}
    maximise=${buttons#* maximise=}
    maximise=${maximise%% *}
    if [ -z "$buttons" ]; then
        fail "$scenario: the title bar's buttons were not looked at"
    elif [ "$close" = "$bar" ]; then
        fail "$scenario: no close button on Qt's title bar ($buttons)"
    elif [ "$maximise" != "$bar" ]; then
        fail "$scenario: something is drawn where a maximise button would be ($buttons)"
    else
        echo "ok: $scenario: Qt's title bar has a close button and no maximise button ($buttons)"
    fi
done

# GNOME's dark style, switched on while the program runs, darkens the
# window's own ground; the light style leaves it light. By the brightness
# of "rrggbb" (0 to 255, weighted as the eye sees the three).
brightness() {
    local c=$1
    echo $(((0x${c:0:2} * 2126 + 0x${c:2:2} * 7152 + 0x${c:4:2} * 722) / 10000))
}
body=$(value default.body)
light=${body#light=}
light=${light%% *}
dark=${body##*dark=}
if ! [[ "$light" =~ ^[0-9a-f]{6}$ && "$dark" =~ ^[0-9a-f]{6}$ ]]; then
    fail "the window's ground was not read from the screenshots ('$body')"
elif [ "$(brightness "$light")" -lt 160 ]; then
    fail "the window's ground is not light under the light style (#$light)"
elif [ "$(brightness "$dark")" -gt 96 ]; then
    fail "the window's ground is not dark under the dark style (#$dark, light #$light)"
else
    echo "ok: the window's ground is #$light under the light style, #$dark under the dark one"
fi

# Every maximise request leaves the window as it was. Those that the window
# manager carries out whatever the window says (its own maximising; Qt's
# bradient button and, on Wayland, a double click on Qt's bar, which Mutter
# obeys) are seen to maximise the window first, so that the undoing is what
# the check sees.
while read -r key result; do
    case $key in
    default.* | xcb.* | wayland.*) ;;
    *) continue ;;
    esac
    [[ "$result" == seen=* ]] || continue
    frame=${result#*frame=}
    frame=${frame%% before=*}
    before=${result#*before=}
    before=${before%% undone_ms=*}
    undone=
    [[ "$result" != *undone_ms=* ]] || undone=", undone after ${result##*undone_ms=} ms"
    if [[ "$result" != *" maximized=0 "* ]]; then
        fail "$key: the window stayed maximised ($result)"
    elif [ "$frame" != "$before" ]; then
        fail "$key: the window's frame moved from $before to $frame"
    else
        echo "ok: $key leaves the window at $frame, not maximised$undone"
    fi
done <"$facts"
seen_first() {
    case $(value "$1") in
    seen=true*) echo "ok: $1 did maximise the window before it was undone" ;;
    '') fail "$1 was not tried" ;;
    *) fail "$1 never maximised the window: the request did not arrive" ;;
    esac
}
for scenario in default xcb wayland; do
    seen_first "$scenario.window-manager"
    [ "$(value "$scenario.client_type")" = wayland ] || continue
    if [ "$title_bar" = wayland-decoration-client/libbradient.so ]; then
        seen_first "$scenario.bradient-button"
    else
        seen_first "$scenario.title-double-click"
        case $(value "$scenario.adwaita-button-place") in
        seen=false*) echo "ok: $scenario: a click where a maximise button would be maximises nothing" ;;
        '') fail "$scenario.adwaita-button-place was not tried" ;;
        *) fail "$scenario: a click where a maximise button would be maximised the window" ;;
        esac
    fi
done
if [ "$unset_platform" = x11 ]; then
    controls="super-up title-double-click net-wm-state"
else
    controls="super-up title-double-click"
fi
for request in $controls; do
    expect "control.$request" maximized=3
done

# Twice the size at scale 2, in what the program drew; on X11 the client
# area, which Mutter counts in the same pixels, as well.
expect scale2.xft_dpi 192
for pair in default:scale2 wayland:scale2-wayland; do
    single=${pair%%:*} double=${pair#*:}
    expect "$double.drawn" "$(doubled "$(value "$single.drawn")")"
    echo "($single: frame $(value "$single.frame"), $double: frame $(value "$double.frame")" \
        "as Mutter reports them)"
    [ "$(value "$double.client_type")" != x11 ] ||
        expect "$double.client" "$(doubled "$(value "$single.client")")"
done

# The settings the probe changed (colour scheme, key repeat) were written in
# the session's home, not in the home it was started from.
if [ -e "$work/home/.config/dconf" ]; then
    fail "the session wrote settings outside its home: $(ls -R "$work/home/.config/dconf")"
else
    echo "ok: the session's settings stayed in its own home"
fi

# A Shell that starts but can't run the probe (here one it can't read) is
# a failure of the run, not a machine without a Shell.
mkdir "$work/unreadable"
printf 'export async function run() {\n    not a probe\n}\n' >"$work/unreadable/probe.js"
bash "$source_dir/scripts/gnome-shell-session.sh" "$work/unreadable/probe.js" \
    "$work/unreadable" 2>"$work/unreadable/stderr"
status=$?
if [ "$status" -eq 1 ] && grep -q 'started but never ran the probe' "$work/unreadable/stderr"; then
    echo "ok: a probe the Shell can't run fails the session (exit status 1)"
else
    fail "a probe the Shell can't run: exit status $status, not 1;" \
        "$(tail -n 3 "$work/unreadable/stderr")"
fi

[ "$failures" -eq 0 ] || show_log
finish "all GNOME Shell checks passed"
