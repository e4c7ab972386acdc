#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line tool of a cross build beside GNU units built for the same
# architecture, both under the same qemu-user emulator, in one run:
#  - one conversion per process, interleaved, median wall time;
#  - batch throughput: conversions per second of one process on standard input.
#   bench/cli_emulated.sh [ARCH] [RUNS]     (default arm64 15; build/ARCH from
#                                            scripts/cross.sh ARCH)
# GNU units for ARCH is Debian's package and the libraries it needs that are
# not installed for ARCH (libreadline8), fetched with apt-get download and
# unpacked into build/ARCH/bench-units, never installed; it reads its own
# definitions file from there.
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-arm64}
runs=${2:-15}
build=build/$arch
convert=$build/cli/tramelo-convert
[ -x "$convert" ] || { echo "build first: scripts/cross.sh $arch" >&2; exit 1; }
# shellcheck source=bench/common.sh
. bench/common.sh
need bc:bc

# The emulator and the multiarch folder, as the architecture's toolchain file
# names them.
toolchain=cmake/toolchains/$arch.cmake
qemu=$(sed -n 's/^set(TRAMELO_CROSS_QEMU \(.*\))$/\1/p' "$toolchain")
multiarch=$(sed -n 's/^set(TRAMELO_CROSS_MULTIARCH \(.*\))$/\1/p' "$toolchain")
if [ -z "$qemu" ] || [ -z "$multiarch" ]; then
    echo "$toolchain names no emulator or multiarch folder" >&2
    exit 1
fi

units_dir=$build/bench-units
if [ ! -x "$units_dir/usr/bin/units" ]; then
    mkdir -p "$units_dir/debs"
    (cd "$units_dir/debs" && apt-get download -q "units:$arch" "libreadline8:$arch" >/dev/null)
    for deb in "$units_dir"/debs/*.deb; do dpkg -x "$deb" "$units_dir"; done
    # The definitions include the currency file through an absolute link
    # (/var/lib/units), which points into the unpacked tree here.
    ln -sfn ../../../var/lib/units/currency.units "$units_dir/usr/share/units/currency.units"
fi
units_cmd=("$qemu" -E "LD_LIBRARY_PATH=$units_dir/lib/$multiarch:$units_dir/usr/lib/$multiarch"
    "$units_dir/usr/bin/units" -f "$units_dir/usr/share/units/definitions.units")
ours_cmd=("$qemu" "$convert")

# Both answer the same conversion before anything is timed.
[ "$("${ours_cmd[@]}" length 1 mile "n mile")" = " 0.86897624190" ] ||
    { echo "tramelo-convert under $qemu gives a wrong answer" >&2; exit 1; }
answer=$("${units_cmd[@]}" -t '1 mile' nauticalmile)
[[ $answer == 0.86897624* ]] || { echo "GNU units under $qemu answers '$answer'" >&2; exit 1; }

echo "$arch, both under $qemu"
tool_beside_units "$runs"
