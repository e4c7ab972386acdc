#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of a build with CPack into a scratch folder and
# checks its files, its dependencies and its version.
#
#   check_deb.sh <build dir> <source dir>
#
# Exits 77 (skipped) when dpkg-shlibdeps (Debian package dpkg-dev), which
# works out the dependencies, is not installed.
set -uo pipefail
build_dir=$1
source_dir=$2
# shellcheck source=tests/install/package.sh
. "$(dirname "${BASH_SOURCE[0]}")/package.sh"

start_package_test dpkg-deb

deb=$(make_package "$build_dir" "$out") || fail_now "no package"
echo "Built $(basename "$deb")"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/tramelo ./usr/bin/tramelo-convert ./usr/share/tramelo/Help.html \
    ./usr/share/applications/org.example.Tramelo.desktop \
    ./usr/share/metainfo/org.example.Tramelo.metainfo.xml \
    ./usr/share/icons/hicolor/64x64/apps/tramelo.png \
    ./usr/share/icons/hicolor/256x256/apps/tramelo.png \
    ./usr/share/icons/hicolor/scalable/apps/tramelo.svg \
    ./usr/share/man/man1/tramelo.1.gz ./usr/share/man/man1/tramelo-convert.1.gz \
    ./usr/share/doc/tramelo/copyright ./usr/share/doc/tramelo/changelog.gz \
    ./usr/share/bash-completion/completions/tramelo-convert \
    ./usr/share/fish/vendor_completions.d/tramelo-convert.fish; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done

# The search provider and its registration with GNOME Shell, D-Bus and KRunner;
# D-Bus starts it from where the package puts it.
for path in ./usr/libexec/tramelo/tramelo-search ./usr/libexec/tramelo/tramelo-search-clipboard \
    ./usr/share/gnome-shell/search-providers/org.example.Tramelo.search-provider.ini \
    ./usr/share/dbus-1/services/org.example.Tramelo.SearchProvider.service \
    ./usr/share/krunner/dbusplugins/org.example.Tramelo.desktop; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/dbus-1/services/org.example.Tramelo.SearchProvider.service 2>/dev/null |
    grep -qx 'Exec=/usr/libexec/tramelo/tramelo-search' || fail "the D-Bus service file does not start /usr/libexec/tramelo/tramelo-search"

[ "$(dpkg-deb -f "$deb" Package)" = tramelo ] || fail "the package is not named tramelo"
# What apt and the software centres show is the text of
# packaging/description.txt word for word, its comment lines left out: its
# first line is the summary, each further line a line of the description,
# which the control file indents by one blank. A stray character from the way the build
# puts the text together shows there too, and lintian lets it pass.
expected_description=$(grep -v '^#' "$source_dir/packaging/description.txt" | sed '1!s/^/ /')
[ -n "$expected_description" ] || fail_now "packaging/description.txt holds no description"
description=$(dpkg-deb -f "$deb" Description)
if [ "$description" != "$expected_description" ]; then
    fail "the package's description differs from the expected text:"
    diff <(echo "$expected_description") <(echo "$description")
fi
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package has no maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The package depends on the packages that hold Qt's libraries and the C
# library here, whatever this release calls them (Debian 13 renamed Qt's core
# library package libqt6core6t64 when time_t became 64 bits wide). Qt's Gui
# library's package also holds the JPEG plugin that reads the about window's
# logo.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH -a "$(dpkg-deb -f "$deb" Architecture)" 2>/dev/null)
[ -n "$multiarch" ] || fail_now "dpkg-architecture knows no multiarch folder for the package's architecture"
holder_of() {
    local folder
    for folder in /usr/lib /lib; do
        dpkg-query -S "$folder/$multiarch/$1" 2>/dev/null | sed -n '1s/:.*//p' | grep . && return 0
    done
    return 1
}
for library in libQt6Widgets.so.6 libQt6Gui.so.6 libQt6Core.so.6 libc.so.6; do
    if ! package=$(holder_of "$library"); then
        fail "no installed package holds $library for $multiarch"
        continue
    fi
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" ||
        fail "the package does not depend on $package, which holds $library"
done
# Qt's Wayland platform, so that the program runs on a Wayland desktop itself
# rather than through XWayland.
grep -Eq "(^|, )qt6-wayland( |,|$)" <<<"$(dpkg-deb -f "$deb" Recommends)" ||
    fail "the package does not recommend qt6-wayland"

# The package's version is the programs' own.
version=$(dpkg-deb -f "$deb" Version)
tree="$out/tree"
dpkg-deb -x "$deb" "$tree"
program_version=$(run_built "$tree/usr/bin/tramelo-convert" --version)
[ "$program_version" = "tramelo-convert $version" ] ||
    fail "the package is version $version, its tramelo-convert says '$program_version'"

finish "The Debian package is complete"
