#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Uses the real desktop program with the real Orca screen reader, as a blind
# person does: under a virtual X server and openbox, in a private D-Bus session
# with its own accessibility bus and its own speech-dispatcher, orca_walk.py
# drives the program with the keyboard alone and checks what Orca says, read
# from its debug log ("SPEECH OUTPUT: '...'" lines).
#
# Nothing is heard: speech-dispatcher's sound goes to a file through an ALSA
# "file" device (without a sound server speech-dispatcher would never answer
# and Orca would hang in its first word).
#
# Usage: orca_e2e.sh PATH_TO_TRAMELO PATH_TO_DOC_FACTS
# The texts Orca must say come from the program's facts (tramelo_doc_facts).
# With TRAMELO_ORCA_LOG set to a file name, Orca's whole debug logs (one for
# each walk) are copied there at the end.
# Exit codes: 0 passed, 1 failed, 77 skipped (Orca, speech-dispatcher, the X
# server, the D-Bus session or the accessibility bus could not be started:
# missing, or not coming up).
set -uo pipefail

program=${1:?usage: orca_e2e.sh PATH_TO_TRAMELO PATH_TO_DOC_FACTS}
facts=${2:?usage: orca_e2e.sh PATH_TO_TRAMELO PATH_TO_DOC_FACTS}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/a11y_bus.sh
. "$here/a11y_bus.sh"

require_built "$program"
require_built "$facts"
# The test's own tools.
fail_without_tools xdotool openbox setsid
# Without these there is no X server, no accessibility bus or no Orca.
skip_without_tools Xvfb orca speech-dispatcher
skip_without_at_spi
# Everything below runs in a private session bus, which ends with the test.
rerun_in_private_session "$@"

# shellcheck source=scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
make_work_dir xvfb_pid wm_pid bus_pid speechd_pid orca_pid

# Orca would handle SIGTERM only when its Python code next runs (its main
# loop is AT-SPI's, in C), which may be never once the program has ended. Its
# log is written line by line, so nothing is lost when it is killed outright.
stop_orca() {
    [ -n "$orca_pid" ] || return 0
    {
        kill -KILL "$orca_pid"
        wait "$orca_pid"
    } 2>/dev/null
    orca_pid=
}
trap 'stop_orca; clean_up_work' EXIT

start_xvfb "$work" || skip "no X server for the test"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
start_window_manager "$work" || fail_now "no window manager for the test"
start_accessibility_bus "$work" || skip "no accessibility bus for the test"

# A home of the session's own: speech-dispatcher's and ALSA's settings are
# read from there, and Orca keeps its settings in a folder of its own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" \
    "$work/orca"

# The system's speech-dispatcher settings, with the sound sent to the ALSA
# device below: a file.
speechd_conf=/etc/speech-dispatcher/speechd.conf
[ -r "$speechd_conf" ] || skip "$speechd_conf is missing (package speech-dispatcher)"
{
    cat "$speechd_conf"
    echo 'AudioOutputMethod "alsa"'
    echo 'AudioALSADevice "tramelo_speech"'
} >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
cat >"$HOME/.asoundrc" <<EOF
pcm.tramelo_speech {
    type file
    slave.pcm "null"
    file "$work/speech.raw"
    format "raw"
}
EOF

# speech-dispatcher on its usual socket in the private runtime folder, where
# Orca looks for it; started here, so that it ends with the test.
speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
    --socket-path default >"$work/speechd.log" 2>&1 &
speechd_pid=$!
wait_while_running "$speechd_pid" 10 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
    skip "speech-dispatcher could not be started: $(tail -n 3 "$work/speechd.log")"

# Orca reads orca-customizations.py from its settings folder at start: there
# its debug log is switched to writing line by line, so that the walk can
# follow what Orca says while it says it.
cat >"$work/orca/orca-customizations.py" <<'EOF'
import orca.debug

if orca.debug.debugFile is not None:
    orca.debug.debugFile.reconfigure(line_buffering=True)
EOF

# Orca refuses to start while the same user runs another Orca anywhere on the
# machine (it asks "pgrep -u UID -x orca"). This one has an X server, a D-Bus
# session and an accessibility bus of its own, so it is asked about its own
# session only: it runs in a new session, and its pgrep looks only there.
mkdir "$work/bin"
cat >"$work/bin/pgrep" <<'EOF'
#!/bin/sh
exec /usr/bin/pgrep --session 0 "$@"
EOF
chmod +x "$work/bin/pgrep"

# Starts Orca with its debug log in $work/orca-WALK.log; 1 when it does not
# speak within 30 s. Orca in English, whatever the machine's language: the
# checks read its English role names.
start_orca() {
    local walk=$1
    LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE='' PATH="$work/bin:$PATH" \
        setsid orca --debug-file="$work/orca-$walk.log" --user-prefs="$work/orca" \
        >"$work/orca-$walk.out" 2>&1 &
    orca_pid=$!
    if ! wait_while_running "$orca_pid" 30 grep -qs "SPEECH OUTPUT: " "$work/orca-$walk.log"; then
        tail -n 5 "$work/orca-$walk.out" >&2
        return 1
    fi
    echo "ok: Orca runs and speaks ($walk)"
}

QT_QPA_PLATFORM=offscreen "$facts" >"$work/facts.json" 2>/dev/null ||
    fail_now "the program's facts could not be read"

# Each walk starts the program anew, under an Orca of its own: Orca 48 keeps
# the objects of a program that has ended as dead, by a key that objects of
# the next program may get again, and then drops their names or their focus.
failed_walks=()
for walk in point comma; do
    if ! start_orca "$walk"; then
        [ "$walk" = point ] && skip "Orca could not be started"
        fail_now "Orca could not be started again"
    fi
    "$python" "$here/orca_walk.py" "$program" "$work/orca-$walk.log" "$work" \
        "$work/facts.json" "$walk" || failed_walks+=("$walk")
    stop_orca
done
# Orca's whole debug logs, kept where asked, to see why it said what it said.
if [ -n "${TRAMELO_ORCA_LOG:-}" ]; then
    cat "$work/orca-point.log" "$work/orca-comma.log" >"$TRAMELO_ORCA_LOG"
fi
if [ "${#failed_walks[@]}" -ne 0 ]; then
    for walk in "${failed_walks[@]}"; do
        echo "--- what Orca said ($walk) ---" >&2
        grep -a "SPEECH OUTPUT: " "$work/orca-$walk.log" >&2
    done
    # Without Qt's warning for each key event that the screen reader answered
    # late (Qt then delivers the key itself), which a slow run repeats many
    # times.
    for log in "$work"/program-*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log") ---" >&2
        grep -v "QSpiApplication::keyEventError" "$log" >&2
    done
    fail "what Orca says of the program"
fi
finish "all screen reader checks passed"
