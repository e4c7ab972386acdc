#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a scratch prefix and checks the installed manual pages
# and the release they and the other files name:
#   - both pages format without a warning from man and groff (as lintian runs them);
#   - the examples of tramelo-convert(1) print, run with the installed tool,
#     what the page says;
#   - the version of `tramelo-convert --version` is the one of the man pages,
#     the AppStream release and the Debian changelog, and all of them give the
#     same release date.
# What the pages say about the options, exit statuses, categories and units
# is checked against the program's own tables by docs.facts (tests/docs).
#
#   check_docs.sh <build dir>
#
# Exits 77 (skipped) when man (Debian package man-db) is not installed.
set -uo pipefail
build_dir=$1
# shellcheck source=tests/support/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/test_lib.sh"
skip_without_tools man

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
if ! cmake --install "$build_dir" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
    cat "$prefix/install.log"
    fail_now "cmake --install $build_dir"
fi

tool="$prefix/bin/tramelo-convert"
# The folder the examples find the tool in: in a cross build, a wrapper of
# that name that runs the installed tool through the emulator.
bin_dir="$prefix/bin"
if [ -n "${TRAMELO_TEST_LAUNCHER:-}" ]; then
    bin_dir="$prefix/launcher"
    mkdir -p "$bin_dir"
    # shellcheck disable=SC2016 # "$@" is the wrapper's own
    printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$TRAMELO_TEST_LAUNCHER" "$tool" >"$bin_dir/tramelo-convert"
    chmod +x "$bin_dir/tramelo-convert"
fi
version_line=$(run_built "$tool" --version)
version=${version_line#tramelo-convert }
[[ $version_line == "tramelo-convert "* && $version =~ ^[0-9]+(\.[0-9]+)+$ ]] ||
    fail_now "tramelo-convert --version printed '$version_line'"
echo "Version $version"

export LC_ALL=C.UTF-8 MANWIDTH=80 MANROFFSEQ=''
man_dir="$prefix/share/man/man1"
declare -A page_dates
for page in tramelo tramelo-convert; do
    file="$man_dir/$page.1.gz"
    if [ ! -f "$file" ]; then
        fail "$page.1.gz is not installed"
        continue
    fi
    # What lintian runs: any output on standard error is a fault of the page.
    warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings reports on $page(1): $warnings"
    [ -n "$(man -l "$file" 2>/dev/null)" ] || fail "man -l shows nothing of $page(1)"
    th=$(zcat "$file" | grep -m1 '^\.TH ')
    [[ $th == *"\"Tramelo $version\""* ]] || fail "$page(1) names another version: $th"
    page_dates[$page]=$(sed -n 's/^\.TH [^ ]* 1 "\([0-9-]*\)".*/\1/p' <<<"$th")
done

convert_page="$man_dir/tramelo-convert.1.gz"
if [ -f "$convert_page" ]; then
    rendered=$(MANWIDTH=200 man -l "$convert_page" 2>/dev/null | col -bx)
    # The examples: each "$ command" of the page, run, prints what follows it.
    examples=$(PATH="$bin_dir:$PATH" python3 - "$rendered" <<'PYTHON'
import os, re, subprocess, sys
lines = sys.argv[1].split("\n")
env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_NUMERIC", "LANG")}
i = count = 0
while i < len(lines):
    match = re.match(r"^( *)\$ (.*)$", lines[i])
    if not match:
        i += 1
        continue
    indent, command = len(match.group(1)), match.group(2)
    i += 1
    while command.endswith(("\\", "|")) and i < len(lines):
        command += "\n" + lines[i]
        i += 1
    expected = []
    while i < len(lines) and lines[i].strip() and not re.match(r"^ *\$ ", lines[i]) \
            and len(lines[i]) - len(lines[i].lstrip(" ")) >= indent:
        expected.append(lines[i][indent:])
        i += 1
    got = subprocess.run(["bash", "-c", command], env=env, capture_output=True, text=True)
    count += 1
    if got.stdout.rstrip("\n").split("\n") != expected:
        print(f"FAIL: the example {command!r} prints {got.stdout!r}{got.stderr!r}, the page says {expected!r}")
print(f"{count} examples run")
PYTHON
    )
    echo "${examples##*$'\n'}"
    if grep -q '^FAIL: ' <<<"$examples"; then
        grep '^FAIL: ' <<<"$examples"
        fail "an example of tramelo-convert(1) does not print what the page says"
    fi
fi

# One release everywhere.
changelog="$prefix/share/doc/tramelo/changelog.gz"
if [ -f "$changelog" ]; then
    first=$(zcat "$changelog" | head -n1)
    [[ $first == "tramelo ($version) "* ]] || fail "the changelog's last entry is not $version: $first"
    trailer=$(zcat "$changelog" | grep -m1 '^ -- ')
    changelog_date=$(date -u -d "${trailer#*>  }" +%F)
else
    fail "changelog.gz is not installed"
fi
metainfo="$prefix/share/metainfo/org.example.Tramelo.metainfo.xml"
if [ -f "$metainfo" ]; then
    release=$(grep -m1 -o '<release version="[^"]*" date="[^"]*"' "$metainfo")
    [[ $release == "<release version=\"$version\" "* ]] ||
        fail "the newest AppStream release is not $version: $release"
    metainfo_date=${release##*date=\"}
    metainfo_date=${metainfo_date%\"}
fi
for date in "${page_dates[@]}" "${metainfo_date-}"; do
    [ "$date" = "${changelog_date-}" ] || fail "release dates differ: changelog ${changelog_date-none}, other '$date'"
done

finish "Both man pages format cleanly; the examples of tramelo-convert(1) print what it says;" \
    "version $version and date $changelog_date agree throughout"
