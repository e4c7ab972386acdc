#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and testing Tramelo needs on Debian 12, Debian 13 and
# sid, and generates the locales that the tests use. Does nothing when all is
# already there. Package names that differ between releases are worked out
# from the release's own packages, not listed per release.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkgconf
    # sanitizer build and fuzz targets: clang, its runtimes (ASan, UBSan,
    # libFuzzer; the package named after clang's major version, added below)
    # and llvm-symbolizer for readable stack traces
    clang llvm
    # libraries
    qt6-base-dev libgl-dev nlohmann-json3-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev libgmp-dev
    locales
    # end-to-end tests under a real X server, bare and under a window manager
    xvfb xauth xdotool xclip x11-utils openbox
    # the accessibility test: a private D-Bus session, the AT-SPI bus, pyatspi
    dbus dbus-x11 at-spi2-core python3-pyatspi
    # the screen reader test: Orca, and speech-dispatcher with a voice to
    # speak through (its sound goes to a file)
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
    # the search provider's tests: gdbus calls into a private session bus
    # (dbus-run-session and the activating dbus-daemon come with dbus above)
    libglib2.0-bin
    # Wayland: Qt's Wayland platform, and weston's headless compositor for the
    # end-to-end test there
    qt6-wayland weston
    # the program in the real GNOME Shell: the Shell (headless, with Mutter),
    # Xwayland for X11 programs, the XSETTINGS daemon of
    # gnome-settings-daemon, and wmctrl for an X11 client's maximise request
    gnome-shell xwayland gnome-settings-daemon wmctrl
    # the README's screenshots (scripts/screenshot.sh); qt6ct gives the dark
    # colour scheme
    imagemagick qt6ct
    # the dark style test: the desktop portal with its GTK backend, which
    # reads GNOME's color-scheme key, set through dconf with gsettings
    xdg-desktop-portal xdg-desktop-portal-gtk dconf-cli dconf-gsettings-backend
    # fonts nearest to the window's designed faces
    fonts-dejavu-core fonts-liberation
    # installed-tree and package checks: desktop file and AppStream validators,
    # GLib's reading of the desktop file, .deb dependencies
    desktop-file-utils appstream python3-gi gir1.2-glib-2.0 dpkg-dev file
    # Debian's package checker; man and groff for the man pages' warnings
    lintian man-db groff-base
    # the fish completion's test (bash's runs in bash itself)
    fish
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

# The major version of the clang that the clang package brings: Debian's clang
# depends on clang-N. The installed package's dependency when it is there,
# else the candidate's in apt's lists (read once more after an update when
# the lists know no clang yet, as in a freshly made system).
clang_major() {
    local depends
    depends=$(dpkg-query -W -f='${Status}|${Depends}' clang 2>/dev/null |
        sed -n 's/^install ok installed|//p')
    if [ -z "$depends" ]; then
        depends=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: //p')
    fi
    if [ -z "$depends" ]; then
        "${sudo_cmd[@]}" apt-get update -qq
        depends=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: //p')
    fi
    grep -o -m1 '\bclang-[0-9][0-9]*\b' <<<"$depends" | head -n1 | cut -d- -f2
}
major=$(clang_major)
if [ -z "$major" ]; then
    echo "deps.sh: cannot tell which clang this release has (apt-cache depends clang)" >&2
    exit 1
fi
packages+=("libclang-rt-$major-dev")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

# Enables a locale in /etc/locale.gen, so that a later locale-gen keeps it.
enable_locale() {
    "${sudo_cmd[@]}" sed -i "s/^# *\\($1 UTF-8\\)/\\1/" /etc/locale.gen
    grep -q "^$1 UTF-8" /etc/locale.gen ||
        echo "$1 UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
}

# The tests read and write numbers under a Czech locale (decimal comma).
if ! locale -a 2>/dev/null | grep -qi '^cs_CZ\.utf-\?8$'; then
    echo "Generating the cs_CZ.UTF-8 locale"
    enable_locale cs_CZ.UTF-8
    "${sudo_cmd[@]}" locale-gen >/dev/null
fi

# The regional separator tests also need a locale whose decimal separator is
# not ASCII: Pashto (Afghanistan) has U+066B. localedef adds it to the locale
# archive without rebuilding the others (locale-gen would remove them for a
# moment, under tests that are running). It is given the alias file where the
# release has one (glibc 2.43's locales no longer ships it).
if ! locale -a 2>/dev/null | grep -qi '^ps_AF\.utf-\?8$'; then
    echo "Generating the ps_AF.UTF-8 locale"
    enable_locale ps_AF.UTF-8
    alias_file=/usr/share/locale/locale.alias
    alias_option=()
    [ ! -f "$alias_file" ] || alias_option=(-A "$alias_file")
    "${sudo_cmd[@]}" localedef -i ps_AF -c -f UTF-8 "${alias_option[@]}" ps_AF.UTF-8
fi
