#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and testing Tramelo needs on Debian 12, and generates
# the Czech locale that the tests use. Does nothing when all is already there.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkgconf
    # sanitizer build and fuzz targets: clang, its runtimes (ASan, UBSan,
    # libFuzzer) and llvm-symbolizer for readable stack traces
    clang libclang-rt-14-dev llvm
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

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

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
# moment, under tests that are running).
if ! locale -a 2>/dev/null | grep -qi '^ps_AF\.utf-\?8$'; then
    echo "Generating the ps_AF.UTF-8 locale"
    enable_locale ps_AF.UTF-8
    "${sudo_cmd[@]}" localedef -i ps_AF -c -f UTF-8 -A /usr/share/locale/locale.alias ps_AF.UTF-8
fi
