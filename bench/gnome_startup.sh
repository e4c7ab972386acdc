#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time and peak memory of the desktop program on GNOME, beside the
# bare Qt window with the same widgets (bench/bare_window.cpp) started on the
# same platform, interleaved run by run, in a headless GNOME Shell session
# (scripts/gnome-shell-session.sh; Shell 43 on Debian 12, 48 on Debian 13):
# on X11 through Xwayland and on Wayland. The program takes the platform it
# chooses by itself there (X11 with Qt before 6.8, Wayland with Qt 6.8 and
# later) as it chooses it, and is told to take the other.
#   bench/gnome_startup.sh [BUILD_DIR] [RUNS]
# Time: from the launch until the Shell maps the window. Memory: the
# process's peak resident set (VmHWM) at that moment. Processor time: what
# the process has used by then, all its threads together (the kernel's
# schedstat), which a machine busy with other work changes less than the
# time on the clock.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-15}
# shellcheck source=bench/common.sh
. bench/common.sh
need gnome-shell:gnome-shell Xwayland:xwayland /usr/libexec/gsd-xsettings:gnome-settings-daemon \
    xprop:x11-utils bc:bc
[ -x "$build/app/tramelo" ] && [ -x "$build/bench/tramelo_bare_window" ] || {
    echo "build first: cmake --preset release && cmake --build --preset release" >&2
    exit 1
}

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
TRAMELO_BENCH_PROGRAM=$(realpath "$build/app/tramelo") \
    TRAMELO_BENCH_BARE=$(realpath "$build/bench/tramelo_bare_window") \
    TRAMELO_BENCH_RUNS=$runs \
    scripts/gnome-shell-session.sh bench/gnome_startup_probe.js "$out" || {
    echo "the measurement in GNOME Shell failed: $(tail -n 20 "$out/shell.log")" >&2
    exit 1
}

# The median of one column of one program and platform's lines: 2
# milliseconds (from microseconds), 3 kibibytes, 4 processor milliseconds.
column() {
    local name=$1 field=$2
    awk -v name="$name" -v field="$field" \
        '$1 == name { print (field == 2) ? $2 / 1000 : $field }' "$out/facts" | median
}

printf '%-10s %-10s %10s %12s %14s\n' platform "" "median ms" "median MiB" "median CPU ms"
for platform in x11 wayland; do
    # Each window came on the platform it was meant for.
    if awk -v p="$platform" '$1 ~ "\\." p "$" && $5 != p { bad = 1 } END { exit !bad }' "$out/facts"; then
        echo "a window did not come on $platform: $(grep "\.$platform " "$out/facts")" >&2
        exit 1
    fi
    t_ms=$(column "tramelo.$platform" 2)
    b_ms=$(column "bare.$platform" 2)
    t_kib=$(column "tramelo.$platform" 3)
    b_kib=$(column "bare.$platform" 3)
    t_cpu=$(column "tramelo.$platform" 4)
    b_cpu=$(column "bare.$platform" 4)
    printf '%-10s %-10s %10.1f %12.1f %14.1f\n' "$platform" Tramelo "$t_ms" \
        "$(echo "$t_kib / 1024" | bc -l)" "$t_cpu"
    printf '%-10s %-10s %10.1f %12.1f %14.1f\n' "" "bare" "$b_ms" "$(echo "$b_kib / 1024" | bc -l)" \
        "$b_cpu"
    printf '%-10s %-10s %10.2f %12.2f %14.2f\n' "" ratio "$(echo "$t_ms / $b_ms" | bc -l)" \
        "$(echo "$t_kib / $b_kib" | bc -l)" "$(echo "$t_cpu / $b_cpu" | bc -l)"
done
echo "($runs interleaved runs each, $(nproc) cores, $(date -u +%F);" \
    "the program chose $(awk '$1 == "tramelo.own" { print $2 }' "$out/facts") by itself)"
