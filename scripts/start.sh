#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the desktop program from a build tree (default build/release). A
# build without the desktop program (TRAMELO_BUILD_GUI=OFF) shows the
# command-line tool's help instead.
set -euo pipefail
build_dir=${1:-build/release}
if [ -x "$build_dir/app/tramelo" ]; then
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "Tramelo is a desktop program and no display is available (DISPLAY is not set); to run it without one: xvfb-run $build_dir/app/tramelo" >&2
        exit 1
    fi
    exec "$build_dir/app/tramelo"
fi
exec "$build_dir/cli/tramelo-convert" --help
