#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the provider starts on a desktop: the window (GNOME Shell's
# LaunchSearch, KRunner's "Otevřít v Tramelu") and, without Klipper, the
# clipboard helper. Under Xvfb, inside run_session.sh:
#
#   run_session.sh PREFIX C.UTF-8 . bash display_test.sh ANSWERS
#
# ANSWERS is the build's tramelo_search_answers: the query reading's own
# answers, from which the result's id and value are taken.
#
# The display reaches the provider as a desktop hands it over: through the
# bus's activation environment. So does a PATH whose first folder holds a
# false "tramelo": the provider must start the installed program, never look
# one up.
# shellcheck disable=SC2317 # called through wait_for and the EXIT trap
set -uo pipefail
prefix=$(realpath "${TRAMELO_TEST_PREFIX:?run through run_session.sh}")
answers=${1:?usage: display_test.sh ANSWERS}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/test_lib.sh
. "$here/../support/test_lib.sh"
skip_without_tools Xvfb xdotool xclip gdbus

work=$(mktemp -d)
xvfb_pid=
xclip_pid=
cleanup() {
    for pid in $(programs "$prefix/bin/tramelo") $(programs "$prefix/libexec/tramelo/tramelo-search-clipboard"); do
        kill "$pid" 2>/dev/null
    done
    [ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The processes running the program at this path.
programs() {
    find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$1" 2>/dev/null | cut -d/ -f3
}
# A window takes its time under AddressSanitizer on a busy machine.
window_seconds=60

# shellcheck source=scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
start_xvfb "$work" || skip "no X server for the test"

mkdir "$work/bin"
printf '#!/bin/sh\ntouch %q\n' "$work/false-tramelo-ran" >"$work/bin/tramelo"
chmod +x "$work/bin/tramelo"
gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.UpdateActivationEnvironment \
    "{'DISPLAY': '$DISPLAY', 'PATH': '$work/bin:$PATH'}" >/dev/null ||
    fail "the activation environment could not be set"

call() {
    gdbus call --session --dest org.example.Tramelo.SearchProvider "$@" >/dev/null 2>"$work/call.err" ||
        fail "gdbus call $*: $(cat "$work/call.err")"
}
# The installed program with a mapped window: its process's id.
window_started() {
    local pid
    for pid in $(programs "$prefix/bin/tramelo"); do
        [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ] && echo "$pid" && return 0
    done
    return 1
}
close_window() {
    local pid
    pid=$(window_started) && kill "$pid"
    wait_for 10 bash -c "! kill -0 $pid 2>/dev/null"
}

# GNOME Shell's "search in the application".
call --object-path /org/example/Tramelo/SearchProvider \
    --method org.gnome.Shell.SearchProvider2.LaunchSearch "['1','mile']" 0
if wait_for "$window_seconds" window_started >/dev/null; then close_window; else fail "LaunchSearch started no Tramelo window"; fi

# KRunner's action, on the result of a query.
IFS=$'\t' read -r id _ expected _ < <("$answers" . '1 mile to n mile')
[ -n "${expected:-}" ] || fail_now "$answers gave no answer to '1 mile to n mile'"
call --object-path /runner --method org.kde.krunner1.Run "$id" open
if wait_for "$window_seconds" window_started >/dev/null; then close_window; else fail "Run with 'open' started no Tramelo window"; fi
[ -e "$work/false-tramelo-ran" ] && fail "a tramelo from PATH was started"

# The default action without Klipper: the clipboard helper owns the result.
call --object-path /runner --method org.kde.krunner1.Run "$id" ''
clipboard_is() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }
wait_for 20 clipboard_is "$expected" || fail "the clipboard holds '$(xclip -selection clipboard -o 2>&1)', not '$expected'"
helper=$(programs "$prefix/libexec/tramelo/tramelo-search-clipboard")
[ -n "$helper" ] || fail "no clipboard helper runs"
# Another program takes the clipboard over: the helper has nothing left to do.
printf 'other' | xclip -selection clipboard -quiet -loops 1 >/dev/null 2>&1 &
xclip_pid=$!
wait_for 10 clipboard_is other || fail "xclip did not take the clipboard"
helper_gone() { [ -z "$(programs "$prefix/libexec/tramelo/tramelo-search-clipboard")" ]; }
wait_for 10 helper_gone || fail "the clipboard helper still runs after losing the clipboard"

finish "The provider starts the installed window and keeps a copied result on the clipboard"
