#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screenshot scripts when the program ends before its window appears: each
# must say so and fail, and still end its X server and remove its temporary
# folder.
#
# Usage: scripts_cleanup_test.sh SOURCE_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
set -uo pipefail

source_dir=${1:?usage: scripts_cleanup_test.sh SOURCE_DIR}
# shellcheck source=tests/support/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/test_lib.sh"
skip_without_tools Xvfb xdotool

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A build whose program notes that it ran and ends at once, and an X server
# that notes its process id (exec keeps it).
mkdir -p "$scratch/build/app" "$scratch/bin"
cat >"$scratch/build/app/tramelo" <<PROGRAM
#!/bin/sh
printf '%s\n' "\$DISPLAY" >"$scratch/display"
exit 3
PROGRAM
cat >"$scratch/bin/Xvfb" <<SERVER
#!/bin/sh
echo \$\$ >"$scratch/xvfb.pid"
exec $(command -v Xvfb) "\$@"
SERVER
chmod +x "$scratch/build/app/tramelo" "$scratch/bin/Xvfb"

for script in screenshot.sh about-screenshot.sh; do
    rm -f "$scratch/display" "$scratch/xvfb.pid"
    mkdir "$scratch/tmp"
    PATH="$scratch/bin:$PATH" TMPDIR="$scratch/tmp" timeout 60 bash "$source_dir/scripts/$script" \
        "$scratch/build" "$scratch/picture.png" >"$scratch/log" 2>&1
    status=$?
    if [ "$status" -ne 1 ]; then
        fail "$script ended with $status, not 1: $(cat "$scratch/log")"
    fi
    if ! grep -q "ended before its window appeared" "$scratch/log"; then
        fail "$script did not say why: $(cat "$scratch/log")"
    fi
    if [ -n "$(ls -A "$scratch/tmp")" ]; then
        fail "$script left its temporary folder behind"
    fi
    if [ ! -s "$scratch/display" ]; then
        fail "$script did not start the program"
    fi
    if [ ! -s "$scratch/xvfb.pid" ]; then
        fail "$script started no X server"
    elif kill -0 "$(cat "$scratch/xvfb.pid")" 2>/dev/null; then
        fail "$script left its X server (display $(cat "$scratch/display")) running"
        kill "$(cat "$scratch/xvfb.pid")"
    fi
    [ ! -e "$scratch/picture.png" ] || fail "$script wrote a picture"
    rm -rf "$scratch/tmp"
    echo "checked $script"
done

finish "the screenshot scripts clean up after a program that ends early"
