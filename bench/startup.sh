#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time and peak memory of the desktop program beside a bare Qt window
# with the same widgets, under Xvfb, interleaved run by run.
#   bench/startup.sh [BUILD_DIR] [RUNS]
# Time: from launch until the window is mapped, polled every few milliseconds
# (xdotool's own --sync waits half a second between looks, too coarse here).
# Memory: the process's peak resident set (VmHWM) at that moment.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-15}
# shellcheck source=bench/common.sh
. bench/common.sh
need Xvfb:xvfb xdotool:xdotool bc:bc
[ -x "$build/app/tramelo" ] && [ -x "$build/bench/tramelo_bare_window" ] || {
    echo "build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }

# shellcheck source=scripts/xvfb.sh
. scripts/xvfb.sh
make_work_dir xvfb_pid
start_xvfb "$work" || exit 1

# One launch: prints "milliseconds kibibytes".
measure() {
    local title=$1; shift
    local start end pid window hwm
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>&1 &
    pid=$!
    window=
    for _ in $(seq 3000); do
        window=$(xdotool search --onlyvisible --pid "$pid" --name "$title" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.002
    done
    end=${EPOCHREALTIME/./}
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    [ -n "$window" ] || { echo "no window" >&2; exit 1; }
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo "$(( (end - start) / 1000 )) $hwm"
}


tramelo_ms=() tramelo_kib=() bare_ms=() bare_kib=()
measure "Tramelo" "$build/app/tramelo" >/dev/null    # warm the file cache
measure "Bare window" "$build/bench/tramelo_bare_window" >/dev/null
for _ in $(seq "$runs"); do
    read -r ms kib < <(measure "Tramelo" "$build/app/tramelo")
    tramelo_ms+=("$ms"); tramelo_kib+=("$kib")
    read -r ms kib < <(measure "Bare window" "$build/bench/tramelo_bare_window")
    bare_ms+=("$ms"); bare_kib+=("$kib")
done

t_ms=$(printf '%s\n' "${tramelo_ms[@]}" | median)
b_ms=$(printf '%s\n' "${bare_ms[@]}" | median)
t_kib=$(printf '%s\n' "${tramelo_kib[@]}" | median)
b_kib=$(printf '%s\n' "${bare_kib[@]}" | median)
printf '%-12s %10s %12s\n' "" "median ms" "median MiB"
printf '%-12s %10s %12.1f\n' "Tramelo" "$t_ms" "$(echo "$t_kib / 1024" | bc -l)"
printf '%-12s %10s %12.1f\n' "bare window" "$b_ms" "$(echo "$b_kib / 1024" | bc -l)"
printf '%-12s %10.2f %12.2f\n' "ratio" "$(echo "$t_ms / $b_ms" | bc -l)" "$(echo "$t_kib / $b_kib" | bc -l)"
echo "($runs interleaved runs each, $(nproc) cores, $(date -u +%F))"
