#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program in a private D-Bus session whose service files are
# those of an installed prefix, so that a call to the search provider starts
# the installed program through its installed .service file.
#
#   run_session.sh PREFIX LOCALE SEPARATOR PROGRAM [ARGS...]
#
# LOCALE is the session's LC_ALL (the provider takes its decimal separator
# from it); SEPARATOR is the separator it must give, for the test program.
# Sanitizer reports of any program of the session (the provider included,
# whose exit status nobody sees) fail the run.
# Exit codes: the test program's, 1 for a sanitizer report, 77 when
# dbus-run-session or the locale is missing.
set -uo pipefail
prefix=${1:?usage: run_session.sh PREFIX LOCALE SEPARATOR PROGRAM [ARGS...]}
locale_name=$2
separator=$3
shift 3

# shellcheck source=tests/support/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/test_lib.sh"
skip_without_tools dbus-run-session
# shellcheck disable=SC2001 # the replacement ignores case
locale -a 2>/dev/null | grep -qix "$(sed 's/UTF-8/utf-\\?8/I' <<<"$locale_name")" ||
    skip "the locale $locale_name is not installed (scripts/deps.sh generates cs_CZ.UTF-8)"
[ -f "$prefix/share/dbus-1/services/org.example.Tramelo.SearchProvider.service" ] ||
    fail_now "$prefix holds no installed search provider"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data-home"

# Only the prefix's data: no user's own services (~/.local/share) and no
# display, so that nothing the test starts reaches the developer's desktop;
# no Qt platform chosen by the test harness (such as offscreen), as on a desktop.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANG -u LC_NUMERIC -u LANGUAGE \
    LC_ALL="$locale_name" \
    XDG_DATA_DIRS="$prefix/share" \
    XDG_DATA_HOME="$work/data-home" \
    TRAMELO_TEST_PREFIX="$prefix" \
    TRAMELO_TEST_SEPARATOR="$separator" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$work/asan" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$work/ubsan" \
    dbus-run-session -- "$@"
status=$?

# The provider ends with the session; give it a moment to write a report.
sleep 0.5
reports=("$work"/asan.* "$work"/ubsan.*)
if [ -e "${reports[0]}" ] || [ -e "${reports[1]}" ]; then
    for report in "${reports[@]}"; do [ -e "$report" ] && cat "$report"; done
    fail_now "a sanitizer report (above)"
fi
exit "$status"
