#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a scratch prefix and checks what a desktop needs is
# there: the two programs, the help page where the program looks for it, the
# desktop file, the themed icons and the AppStream metainfo, the last two
# checked by their validators, the desktop file also by GLib with the
# program's folder off PATH; and what a packaged program brings along: the
# man pages, the copyright file and changelog, the shell completion. The
# prefix's name has a blank in it, as a user's folder may.
#
#   check_install.sh <build dir> <source dir>
#
# Exits 77 (skipped) when all that could be checked passed but a validator is
# not installed.
set -uo pipefail
build_dir=$1
source_dir=$2
# shellcheck source=tests/support/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/test_lib.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/opt tramelo"

if ! cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    fail_now "cmake --install $build_dir"
fi

for program in bin/tramelo bin/tramelo-convert; do
    { [ -f "$prefix/$program" ] && [ -x "$prefix/$program" ]; } || fail "$program is not installed as a program"
done

# The program's folder, then ../share/tramelo/Help.html.
help_page="$prefix/bin/../share/tramelo/Help.html"
if [ -f "$help_page" ]; then
    cmp -s "$help_page" "$source_dir/resources/Help.html" || fail "the installed help page differs from resources/Help.html"
else
    fail "share/tramelo/Help.html is not installed"
fi

desktop="$prefix/share/applications/org.example.Tramelo.desktop"
metainfo="$prefix/share/metainfo/org.example.Tramelo.metainfo.xml"
[ -f "$desktop" ] || fail "the desktop file is not installed"
[ -f "$metainfo" ] || fail "the metainfo file is not installed"

# Width and height of a PNG, from its header.
png_size() {
    local width height
    width=$(od -An -tu4 --endian=big -j16 -N4 "$1" | tr -d ' ')
    height=$(od -An -tu4 --endian=big -j20 -N4 "$1" | tr -d ' ')
    echo "${width}x${height}"
}
for size in 64 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tramelo.png"
    if [ -f "$icon" ]; then
        [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
    else
        fail "share/icons/hicolor/${size}x${size}/apps/tramelo.png is not installed"
    fi
done
svg="$prefix/share/icons/hicolor/scalable/apps/tramelo.svg"
{ [ -f "$svg" ] && grep -q '<svg' "$svg"; } || fail "share/icons/hicolor/scalable/apps/tramelo.svg is not installed"

# Documentation and completion, compressed where Debian wants it.
for file in share/man/man1/tramelo.1.gz share/man/man1/tramelo-convert.1.gz \
    share/doc/tramelo/changelog.gz; do
    if [ -f "$prefix/$file" ]; then
        gzip -t "$prefix/$file" 2>/dev/null || fail "$file is not gzip'd"
    else
        fail "$file is not installed"
    fi
done
for file in share/doc/tramelo/copyright share/bash-completion/completions/tramelo-convert \
    share/fish/vendor_completions.d/tramelo-convert.fish; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
if [ -f "$prefix/share/doc/tramelo/copyright" ]; then
    head -n1 "$prefix/share/doc/tramelo/copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in the machine-readable format"
fi

# The desktop file names what is installed.
if [ -f "$desktop" ]; then
    icon_name=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$prefix/share/icons/hicolor/256x256/apps/$icon_name.png" ] || fail "the desktop file's icon '$icon_name' is not installed"
fi
if [ -f "$metainfo" ]; then
    grep -q '<launchable type="desktop-id">org.example.Tramelo.desktop</launchable>' "$metainfo" ||
        fail "the metainfo file does not launch org.example.Tramelo.desktop"
fi

missing=()
if command -v desktop-file-validate >/dev/null; then
    if [ -f "$desktop" ]; then
        desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop file"
    fi
else
    missing+=("desktop-file-validate (Debian package desktop-file-utils)")
fi
# GNOME Shell takes an application, and the search provider that names it,
# through GLib, which refuses a desktop file whose program it can't find. The
# program's folder is not on PATH here, as after an install to a user's own
# prefix: the file must name the installed program itself. GLib is Debian's,
# for Debian's python (another python3 may come first on PATH).
python=/usr/bin/python3
if [ -x "$python" ] && "$python" -c 'import gi; gi.require_version("Gio", "2.0")' 2>/dev/null; then
    if [ -f "$desktop" ]; then
        mkdir "$scratch/home"
        program=$(env -i HOME="$scratch/home" XDG_DATA_HOME="$scratch/home" \
            XDG_DATA_DIRS="$prefix/share" PATH="$scratch/home" "$python" -c '
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
try:
    entry = Gio.DesktopAppInfo.new("org.example.Tramelo.desktop")
except TypeError:  # the binding says so when GLib gives no entry
    entry = None
if entry:
    print("\n".join(GLib.shell_parse_argv(entry.get_commandline())[1]))
else:
    print("nothing: GLib refuses the desktop file")')
        [ "$program" = "$prefix/bin/tramelo" ] ||
            fail "GLib's reading of the desktop file starts '$program', not the installed $prefix/bin/tramelo"
    fi
else
    missing+=("GLib for python (Debian packages python3-gi and gir1.2-glib-2.0)")
fi
# The search provider started by the bus from its installed service file, as
# a desktop's search starts it: the service file must name the installed
# program however the prefix is spelt.
service="$prefix/share/dbus-1/services/org.example.Tramelo.SearchProvider.service"
if [ -f "$service" ]; then
    if command -v dbus-run-session >/dev/null && command -v gdbus >/dev/null; then
        answer=$(bash "$source_dir/tests/search/run_session.sh" "$prefix" C.UTF-8 . \
            gdbus call --session --dest org.example.Tramelo.SearchProvider --object-path /runner \
            --method org.kde.krunner1.Match '1 mile to n mile' 2>"$scratch/bus.log")
        # Its answer holds the installed tool's result, without the leading blank.
        result=$("$prefix/bin/tramelo-convert" length 1 mile "n mile")
        [[ -n $result && "$answer" == "([('"*"', '1 mile = ${result# } n mile', "* ]] ||
            fail "the bus does not start the installed search provider: $answer $(cat "$scratch/bus.log")"
    else
        missing+=("dbus-run-session and gdbus (Debian packages dbus and libglib2.0-bin)")
    fi
elif [ -x "$prefix/libexec/tramelo/tramelo-search" ]; then
    fail "the search provider's D-Bus service file is not installed"
fi
if command -v appstreamcli >/dev/null; then
    if [ -f "$metainfo" ]; then
        appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo file"
        # The metainfo file together with the desktop file and icon it refers to.
        appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli rejects the installed tree"
    fi
else
    missing+=("appstreamcli (Debian package appstream)")
fi

if [ "$failures" -eq 0 ] && [ "${#missing[@]}" -gt 0 ]; then
    skip "the installed tree is complete, but these validators are not installed: ${missing[*]}"
fi
finish "The installed tree is complete and valid"
