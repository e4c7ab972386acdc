#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop program follows the desktop's dark style as a GNOME user sets
# it: on a private session bus the real desktop portal with its GTK backend
# reads org.gnome.desktop.interface color-scheme, set with gsettings through
# dconf, on a virtual X server with XDG_CURRENT_DESKTOP=GNOME. Each window is
# measured from a screenshot, by its mean luminance (ImageMagick): the main
# window dark from the start under prefer-dark, the about window and both
# message boxes too; following a switch to default and back while running;
# light from the start under default.
#
# Usage: dark_e2e.sh PATH_TO_TRAMELO [SCREENSHOT_DIR]
# With SCREENSHOT_DIR the screenshots are kept there.
# Exit codes: 0 passed, 1 failed, 77 skipped (no portal, no X server).
set -uo pipefail

program=${1:?usage: dark_e2e.sh PATH_TO_TRAMELO [SCREENSHOT_DIR]}
shots=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/test_lib.sh
. "$here/../support/test_lib.sh"

portal=/usr/libexec/xdg-desktop-portal
backend=/usr/libexec/xdg-desktop-portal-gtk
require_built "$program"
skip_without_tools Xvfb gsettings gdbus dbus-update-activation-environment
[ -x "$portal" ] || skip "$portal is missing (package xdg-desktop-portal)"
[ -x "$backend" ] || skip "$backend is missing (package xdg-desktop-portal-gtk)"
gsettings list-keys org.gnome.desktop.interface 2>/dev/null | grep -qx color-scheme ||
    skip "GNOME's color-scheme key is missing (package gsettings-desktop-schemas)"
[ -e /usr/lib/x86_64-linux-gnu/gio/modules/libdconfsettings.so ] ||
    [ -n "$(find /usr/lib -path '*gio/modules/libdconfsettings.so' -print -quit 2>/dev/null)" ] ||
    skip "dconf's GSettings backend is missing (package dconf-gsettings-backend)"
fail_without_tools xdotool import
# ImageMagick 7 (Debian 13) names its tool magick and warns on convert;
# ImageMagick 6 (Debian 12) has convert only.
if command -v magick >/dev/null; then
    magick=magick
else
    fail_without_tools convert
    magick=convert
fi
rerun_in_private_session "$@"

# shellcheck source=scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
make_work_dir xvfb_pid program_pid
# The portal starts its document portal, which mounts a file system in the
# runtime folder: it is unmounted before the folder is removed.
unmount_and_clean_up() {
    for tool in fusermount3 fusermount; do
        command -v "$tool" >/dev/null && "$tool" -u -z "$work/runtime/doc" 2>/dev/null && break
    done
    clean_up_work
}
trap unmount_and_clean_up EXIT
start_xvfb "$work" || skip "no X server for the test"
mkdir -m 700 "$work/runtime"
mkdir -p "$work/config"
# The bus starts the portal, its backend and dconf's service itself, with
# this environment: GNOME, this display, settings in the work folder.
export XDG_CURRENT_DESKTOP=GNOME XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
export GSETTINGS_BACKEND=dconf
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE
dbus-update-activation-environment DISPLAY XDG_CURRENT_DESKTOP XDG_RUNTIME_DIR \
    XDG_CONFIG_HOME GSETTINGS_BACKEND || fail_now "the bus took no activation environment"

# What the portal answers for the colour scheme: "1" for prefer-dark. Read,
# which every portal has (ReadOne came later), answers a variant in a
# variant. A read starts the portal when it isn't running.
portal_value() {
    gdbus call --session --dest org.freedesktop.portal.Desktop \
        --object-path /org/freedesktop/portal/desktop \
        --method org.freedesktop.portal.Settings.Read org.freedesktop.appearance color-scheme \
        2>/dev/null | sed -n 's/^(<<uint32 \([0-9]*\)>>,)$/\1/p'
}
portal_says() { [ "$(portal_value)" = "$1" ]; }

# Sets the key as GNOME's Settings does, and waits until the portal says so.
set_scheme() {
    local scheme=$1 value=$2
    gsettings set org.gnome.desktop.interface color-scheme "$scheme" ||
        fail_now "gsettings could not set color-scheme"
    # The portal starts in a few seconds the first time.
    wait_for 30 portal_says "$value" ||
        fail_now "after color-scheme $scheme the portal says '$(portal_value)', not $value"
}

# The mean luminance of a window's screenshot, 0 (black) to 1 (white); the
# screenshot is kept as NAME.png in SCREENSHOT_DIR when one is given.
luminance() {
    local window=$1 name=$2
    import -window "$window" "$work/$name.png" 2>/dev/null || return 1
    [ -z "$shots" ] || { mkdir -p "$shots" && cp "$work/$name.png" "$shots/"; }
    "$magick" "$work/$name.png" -colorspace Gray -format '%[fx:mean]' info:
}
is_dark() { awk -v l="$1" 'BEGIN { exit !(l < 0.4) }'; }
is_light() { awk -v l="$1" 'BEGIN { exit !(l > 0.7) }'; }

# Checks that a window looks dark or light; a change of scheme may still be
# on its way, so it is looked at again for a while.
looks() {
    local window=$1 name=$2 expected=$3 value=
    for _ in $(seq 50); do
        value=$(luminance "$window" "$name") || value=
        if [ -n "$value" ] && "is_$expected" "$value"; then
            echo "ok: $name is $expected (mean luminance $value)"
            return 0
        fi
        sleep 0.2
    done
    fail "$name is not $expected: mean luminance '$value'"
}

keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
typed() { xdotool type --clearmodifiers --delay 40 "$1"; }

start_program() {
    env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb "$@" "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
    window=$(focus_main_window "$program_pid" "$work/program.log") ||
        fail_now "the main window did not appear"
}

end_program() {
    xdotool windowfocus --sync "$window"
    keys alt+s k
    wait_for_exit program_pid 10 || fail "the program did not end after Soubor > Konec"
}

open_about() {
    keys alt+n o
    about=$(wait_for_window "$program_pid" '^O aplikaci\.\.\.$' 10) ||
        fail_now "no about window opened (Alt+N, O)"
    # Beside the main window, not over it: a screenshot shows what covers
    # a window, and there is no window manager here to place it.
    xdotool windowmove --sync "$about" 0 400
}

# Presses the button with the input box holding TEXT and both lists at
# SOURCE and TARGET (the focus in the input box, the result box still
# disabled): the box that comes is measured and closed with Enter.
box_looks() {
    local name=$1 text=$2 source=$3 target=$4 expected=$5 box
    keys ctrl+a BackSpace
    [ -z "$text" ] || typed "$text"
    keys Tab
    typed "$source"
    keys Tab
    typed "$target"
    keys Tab space
    box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tramelo$' | head -n 1)
    if [ -z "$box" ]; then
        fail "$name: no box appeared"
        return
    fi
    looks "$box" "$name" "$expected"
    xdotool windowfocus --sync "$box"
    keys Return
    wait_for 5 bash -c '! xdotool search --onlyvisible --name "^Tramelo\$" >/dev/null' ||
        fail "$name: Enter did not close the box"
    xdotool windowfocus --sync "$window"
    keys shift+Tab shift+Tab shift+Tab
}

portal_running() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.portal.Desktop 2>/dev/null |
        grep -q true
}

# 1. Dark at start under prefer-dark: the main window, the about window. The
#    portal is not running yet: the program's read starts it.
gsettings set org.gnome.desktop.interface color-scheme prefer-dark ||
    fail_now "gsettings could not set color-scheme"
! portal_running || fail_now "the portal is running before the program asked for it"
start_program
looks "$window" main-dark-at-start dark
if portal_running; then
    echo "ok: the program's read started the portal"
else
    fail "the portal is not running after the program's start"
fi
portal_says 1 || fail "the portal says '$(portal_value)' under prefer-dark, not 1"
open_about
looks "$about" about-dark-at-start dark

# 2. Switched while both are open: light, then dark again.
set_scheme default 0
looks "$window" main-switched-to-default light
looks "$about" about-switched-to-default light
set_scheme prefer-dark 1
looks "$window" main-switched-to-dark dark
looks "$about" about-switched-to-dark dark
xdotool windowfocus --sync "$about"
keys Escape
xdotool windowfocus --sync "$window"

# 3. The information box (nothing typed) and the error box (a text that is
#    no number), dark; after a switch to light, light.
box_looks information-box-dark "" m km dark
box_looks error-box-dark abc m km dark
set_scheme prefer-light 2
looks "$window" main-switched-to-light light
box_looks information-box-light "" m km light
end_program

# 4. Light from the start under default.
set_scheme default 0
start_program
looks "$window" main-light-at-start light
end_program

# 5. A platform theme the user chose wins: qt6ct set to the style's own
#    colours keeps the window light under prefer-dark.
if [ -d /usr/share/qt6ct ]; then
    set_scheme prefer-dark 1
    mkdir -p "$work/config/qt6ct"
    printf '[Appearance]\ncustom_palette=false\nstyle=Fusion\n' >"$work/config/qt6ct/qt6ct.conf"
    start_program QT_QPA_PLATFORMTHEME=qt6ct
    looks "$window" main-qt6ct-under-prefer-dark light
    end_program
else
    echo "skipped: qt6ct is not installed (scripts/deps.sh installs it)"
fi

if [ "$failures" -ne 0 ]; then
    echo "--- program output ---" >&2
    cat "$work/program.log" >&2
fi
finish "the windows follow the desktop's colour scheme"
