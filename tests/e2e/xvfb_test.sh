#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The virtual X server that the end-to-end tests and the screenshot scripts
# start keeps running as it is while its clients come and go: a server that
# starts afresh whenever its last client leaves refuses the clients that
# connect meanwhile, and the tests' short-lived xdotool calls made such
# refusals happen now and then. A property set on the root window by one
# client must still be there for the next one: a fresh start clears it.
#
# Usage: xvfb_test.sh SOURCE_DIR
# Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb or xprop missing).
set -uo pipefail

source_dir=${1:?usage: xvfb_test.sh SOURCE_DIR}
for tool in Xvfb xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (scripts/deps.sh installs it)" >&2
        exit 77
    fi
done

# shellcheck source=scripts/xvfb.sh
. "$source_dir/scripts/xvfb.sh"
make_work_dir xvfb_pid
start_xvfb "$work" || exit 1

# xprop is the server's only client; it sets the property and leaves.
xprop -root -f _TRAMELO_TEST 8s -set _TRAMELO_TEST kept || {
    echo "FAIL: xprop could not set a property on $DISPLAY" >&2
    exit 1
}
# The next client reads it back; a client refused during a fresh start is
# tried again.
for _ in $(seq 50); do
    if value=$(xprop -root _TRAMELO_TEST 2>"$work/xprop.log"); then
        if [ "$value" = '_TRAMELO_TEST(STRING) = "kept"' ]; then
            echo "the X server kept its state after its last client left"
            exit 0
        fi
        echo "FAIL: the X server started afresh when its last client left: xprop read '$value'" >&2
        exit 1
    fi
    sleep 0.1
done
echo "FAIL: no client could connect to $DISPLAY again: $(cat "$work/xprop.log")" >&2
exit 1
