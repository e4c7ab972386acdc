#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a scratch prefix and checks what a desktop needs is
# there: the two programs, the help page where the program looks for it, the
# desktop file, the themed icons and the AppStream metainfo, the last two
# checked by their validators; and what a packaged program brings along: the
# man pages, the copyright file and changelog, the shell completion.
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

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

if ! cmake --install "$build_dir" --prefix "$prefix" >"$prefix.log" 2>&1; then
    cat "$prefix.log"
    rm -f "$prefix.log"
    fail_now "cmake --install $build_dir"
fi
rm -f "$prefix.log"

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
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    icon_name=$(sed -n 's/^Icon=//p' "$desktop")
    [ -x "$prefix/bin/$exec_name" ] || fail "the desktop file starts '$exec_name', which is not in bin/"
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
