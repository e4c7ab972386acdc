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
# shellcheck source=tests/support/test_lib.sh
. "$source_dir/tests/support/test_lib.sh"
skip_without_tools Xvfb xprop

# shellcheck source=scripts/xvfb.sh
. "$source_dir/scripts/xvfb.sh"
make_work_dir xvfb_pid
start_xvfb "$work" || fail_now "no X server for the test"

# xprop is the server's only client; it sets the property and leaves.
xprop -root -f _TRAMELO_TEST 8s -set _TRAMELO_TEST kept ||
    fail_now "xprop could not set a property on $DISPLAY"
# The next client reads it back; a client refused during a fresh start is
# tried again.
# shellcheck disable=SC2317 # called through wait_for
read_property() { value=$(xprop -root _TRAMELO_TEST 2>"$work/xprop.log"); }
wait_for 5 read_property || fail_now "no client could connect to $DISPLAY again: $(cat "$work/xprop.log")"
[ "$value" = '_TRAMELO_TEST(STRING) = "kept"' ] ||
    fail_now "the X server started afresh when its last client left: xprop read '$value'"
finish "the X server kept its state after its last client left"
