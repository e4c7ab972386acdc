#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The search provider beside a bare QtDBus echo service, each started by D-Bus
# activation from the build tree in a private session bus: the time of a cold
# GetInitialResultSet (activation included) and of a warm one.
#   bench/search.sh [BUILD_DIR] [RUNS] [WARM_CALLS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
runs=${2:-21}
warm=${3:-200}
for program in search/tramelo-search bench/tramelo_bare_dbus_service bench/tramelo_search_bench; do
    [ -x "$build/$program" ] || { echo "build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
done
# shellcheck source=bench/common.sh
. bench/common.sh
need dbus-run-session:dbus

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/share/dbus-1/services" "$work/home"
printf '[D-BUS Service]\nName=org.example.Tramelo.SearchProvider\nExec=%s\n' \
    "$build/search/tramelo-search" >"$work/share/dbus-1/services/org.example.Tramelo.SearchProvider.service"
printf '[D-BUS Service]\nName=org.example.Tramelo.BareEcho\nExec=%s\n' \
    "$build/bench/tramelo_bare_dbus_service" >"$work/share/dbus-1/services/org.example.Tramelo.BareEcho.service"

env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 XDG_DATA_DIRS="$work/share" XDG_DATA_HOME="$work/home" \
    dbus-run-session -- "$build/bench/tramelo_search_bench" "$runs" "$warm" 2> >(grep -v '^dbus-daemon' >&2)
echo "($(nproc) cores, $(date -u +%F))"
