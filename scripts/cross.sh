#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross builds of Tramelo for other Debian architectures, tested under
# qemu-user:
#
#   scripts/cross.sh [ARCH...]     (default: every cross-build preset)
#
# The architectures are the configure presets in CMakePresets.json that
# inherit the preset "cross" (scripts/presets.py), each named after its Debian
# architecture. For each it installs what is missing (the Debian cross
# compiler, qemu-user, the architecture added to dpkg and the libraries the
# build links against, through multiarch), configures through the preset
# ARCH (cmake/toolchains/ARCH.cmake), builds in build/ARCH and runs the
# tests there under qemu. Where the preset builds the desktop program
# (TRAMELO_BUILD_GUI; arm64), that is the whole program: it also makes the
# package build/ARCH/tramelo_1.0_debian12_ARCH.deb (named for the machine's
# release), checks it with lintian (tests/install/check_lintian.sh, as the
# package test does), and opens the window under qemu and Xvfb to convert
# once. Elsewhere it is the core, the command-line tool and the search
# provider's query reading.
# Installs nothing and asks apt nothing when all is already installed.
set -euo pipefail
cd "$(dirname "$0")/.."
# What the native build and its tests need: CMake, Ninja, the machine's Qt
# tools, Xvfb and xdotool, lintian, the tests' locales.
scripts/deps.sh

mapfile -t all_archs < <(python3 scripts/presets.py cross)
[ "${#all_archs[@]}" -gt 0 ] || {
    echo "scripts/cross.sh: CMakePresets.json names no cross-build preset" >&2
    exit 2
}
archs=("$@")
if [ "${#archs[@]}" -eq 0 ]; then
    archs=("${all_archs[@]}")
fi
for arch in "${archs[@]}"; do
    if ! printf '%s\n' "${all_archs[@]}" | grep -qxF -- "$arch"; then
        echo "scripts/cross.sh: unknown architecture '$arch' (known: ${all_archs[*]})" >&2
        exit 2
    fi
done

# A setting of the architecture's toolchain file (cmake/toolchains/ARCH.cmake),
# which holds what the script needs to know of it: the cross compiler's GNU
# triplet (g++-<triplet>), TRAMELO_CROSS_COMPILER.
toolchain_setting() {
    local file=cmake/toolchains/$1.cmake value
    if [ ! -f "$file" ]; then
        echo "scripts/cross.sh: the architecture '$1' has no $file" >&2
        exit 2
    fi
    value=$(sed -n "s/^set($2 \(.*\))\$/\1/p" "$file")
    if [ -z "$value" ]; then
        echo "scripts/cross.sh: $file sets no $2" >&2
        exit 2
    fi
    echo "$value"
}

# Whether the architecture's preset builds the desktop program; a preset that
# doesn't say ends the script.
builds_gui() {
    local status=0
    python3 scripts/presets.py enabled "$1" TRAMELO_BUILD_GUI || status=$?
    [ "$status" -le 1 ] || exit 2
    return "$status"
}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
apt_get() {
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" \
        apt-get -o DPkg::Lock::Timeout=600 "$@"
}

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# A library that is installed for several architectures must have the same
# version on each. The C library of a foreign architecture is asked for at the
# version the machine's own has, so that apt neither upgrades the machine's C
# library for it nor fails where an update (Debian's security archive) has
# not reached every architecture.
libc_version=$(dpkg-query -W -f='${Version}' "libc6:$(dpkg --print-architecture)")
packages=(qemu-user)
pinned=()
foreign=()
for arch in "${archs[@]}"; do
    triplet=$(toolchain_setting "$arch" TRAMELO_CROSS_COMPILER)
    packages+=("g++-$triplet")
    installed "libc6:$arch" || pinned+=("libc6:$arch=$libc_version")
    # What the core, the tool and their tests link against.
    packages+=("libmpfr-dev:$arch" "libgmp-dev:$arch" "libgtest-dev:$arch" "libgmock-dev:$arch")
    if builds_gui "$arch"; then
        # The whole program: Qt (its host tools, moc, uic and rcc, are the
        # machine's, which scripts/deps.sh installs with the rest of what the
        # tests drive the program with), OpenGL's headers that Qt's Gui
        # needs, and Qt's X11 platform for the window under Xvfb.
        packages+=("qt6-base-dev:$arch" "libgl-dev:$arch" "qt6-qpa-plugins:$arch")
    fi
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        foreign+=("$arch")
    fi
done

for arch in "${foreign[@]}"; do
    echo "Adding the architecture $arch to dpkg"
    "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
done
missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${pinned[@]}" "${missing[@]}" >/dev/null
elif [ "${#foreign[@]}" -gt 0 ]; then
    apt_get update -qq
fi

# Builds and tests in parallel on every core unless told otherwise.
jobs=${TRAMELO_CROSS_JOBS:-$(nproc)}

# cmake --build with its progress lines left out; a failed build shows all
# it said and ends the script.
build() {
    local output
    if ! output=$(cmake --build "$@" 2>&1); then
        echo "$output" >&2
        echo "scripts/cross.sh: cmake --build $* failed" >&2
        exit 1
    fi
    grep -v '^\[' <<<"$output" || true
}

# The machine's own tramelo-convert, which each cross build's answers to a
# fixed batch of requests must equal byte for byte
# (cli.same_answers_as_reference).
cmake --preset release >/dev/null
build --preset release --target tramelo-convert
reference=$PWD/build/release/cli/tramelo-convert

for arch in "${archs[@]}"; do
    echo "== $arch"
    cmake --preset "$arch" -DTRAMELO_REFERENCE_CONVERT="$reference" >/dev/null
    build --preset "$arch" -j "$jobs"
    ctest --preset "$arch" -j "$jobs" --progress
    if builds_gui "$arch"; then
        # The package, kept in the build folder, and Debian's checker on it:
        # errors and warnings fail, informational tags are shown.
        rm -f "build/$arch"/tramelo_*.deb
        bash tests/install/check_lintian.sh "build/$arch" "build/$arch"
    fi
done
