# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by every shell test: how a test says what it found and how it ends.
# A test exits with 0 when it passed, 1 when it failed and 77 when it was
# skipped (CTest's SKIP_RETURN_CODE): something it needs is not installed or
# can't be started here. The reasons for a failure or a skip go to standard
# error.
#
#   failures
#       The number of failed checks so far; 0 when this file is sourced.
#   fail REASON...
#       Says "FAIL: REASON", counts the failure, and lets the test go on
#       with its other checks.
#   fail_now REASON...
#       Says "FAIL: REASON" and exits with 1: nothing after it can be checked.
#   skip REASON...
#       Says "SKIPPED: REASON" and exits with 77.
#   finish MESSAGE...
#       Ends the test: with 1, saying how many checks failed, when any did;
#       otherwise with 0, saying MESSAGE.
#   skip_without_tools TOOL...
#       Skips the test, naming the first TOOL that is not on the PATH.
#   fail_without_tools TOOL...
#       The same, but the test fails: for the tools a test itself drives the
#       program with, whose absence is a fault of the set-up rather than a
#       machine where the test can't run.
#   require_built PROGRAM
#       Fails the test when PROGRAM is not an executable file: the build
#       has not made it.
#   program_fact FACTS_PROGRAM KEY...
#       Prints one text of the program's facts (tests/docs/doc_facts.cpp,
#       which prints them as JSON): the value under the KEYs, one level each,
#       e.g. "messages no_value". Fails the test when there is none.
#   run_built PROGRAM [ARG...]
#       Runs a program of the build that the test found itself (an installed
#       or unpacked copy): in a cross build through the emulator that
#       TRAMELO_TEST_LAUNCHER names, otherwise as it is.
#   rerun_in_private_session [ARG...]
#       Runs the test script again with the ARGs (its own, "$@") in a private
#       D-Bus session bus, and exits with that run's exit status; the bus ends
#       with the run. In that run it returns at once, so that all the script
#       does after the call happens inside the bus. Skips the test when
#       dbus-run-session is missing or no session bus comes up.
#   wait_for SECONDS COMMAND [ARG...]
#       Runs COMMAND every tenth of a second until it succeeds: returns 0
#       once it does, 1 when it still fails after SECONDS.
#   wait_while_running PID SECONDS COMMAND [ARG...]
#       The same, but gives up at once when the process PID has ended: for
#       what a process that the test started brings about (a socket, a line
#       in its log).
#   wait_for_exit PID_VARIABLE SECONDS
#       Waits until the test's child process whose id the variable holds
#       ends, at most for SECONDS; then sets exit_code to its exit status and
#       empties the variable, so that no clean-up ends another process that
#       has come to have the same id. Returns 1, with exit_code empty, when
#       the process still runs.

failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

fail_now() {
    echo "FAIL: $*" >&2
    exit 1
}

skip() {
    echo "SKIPPED: $*" >&2
    exit 77
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "$*"
    exit 0
}

skip_without_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is missing (scripts/deps.sh installs it)"
    done
}

fail_without_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail_now "$tool is missing (scripts/deps.sh installs it)"
    done
}

require_built() {
    [ -x "$1" ] || fail_now "the program $1 is not built"
}

program_fact() {
    local facts=$1 text
    shift
    if ! text=$(QT_QPA_PLATFORM=offscreen "$facts" 2>/dev/null | python3 -c '
import json, sys
value = json.load(sys.stdin)
for key in sys.argv[1:]:
    value = value[key]
print(value, end="")
' "$@") || [ -z "$text" ]; then
        fail_now "the program's facts have no text under '$*'"
    fi
    printf '%s' "$text"
}

run_built() {
    if [ -n "${TRAMELO_TEST_LAUNCHER:-}" ]; then
        "$TRAMELO_TEST_LAUNCHER" "$@"
    else
        "$@"
    fi
}

# The guard holds the script's path, so that a test run inside another's
# private session still gets a bus of its own.
rerun_in_private_session() {
    if [ "${TRAMELO_PRIVATE_SESSION:-}" != "$0" ]; then
        skip_without_tools dbus-run-session
        TRAMELO_PRIVATE_SESSION=$0 dbus-run-session -- bash "$0" "$@"
        exit $?
    fi
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || skip "no D-Bus session bus"
}

# SECONDS counts whole seconds: one more makes sure of the full time.
wait_for() {
    local deadline=$((SECONDS + $1 + 1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

wait_while_running() {
    local pid=$1 deadline=$((SECONDS + $2 + 1))
    shift 2
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
}

wait_for_exit() {
    local variable=$1 deadline=$((SECONDS + $2 + 1))
    local pid=${!variable}
    exit_code=''
    while kill -0 "$pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
    wait "$pid"
    # shellcheck disable=SC2034 # for the caller
    exit_code=$?
    printf -v "$variable" '%s' ''
}
