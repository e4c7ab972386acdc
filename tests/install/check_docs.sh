#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a scratch prefix and checks the installed manual pages
# and the release they and the other files name:
#   - both pages format without a warning from man and groff (as lintian runs them);
#   - tramelo-convert(1) documents every option of --help, every exit status of
#     the tool (as the program built from the tool's own table prints them;
#     the README's table too), every category and every unit of --list, and
#     its examples print what the page says;
#   - the version of `tramelo-convert --version` is the one of the man pages,
#     the AppStream release and the Debian changelog, and all of them give the
#     same release date.
#
#   check_docs.sh <build dir> <source dir> <exit codes program>
#
# Exits 77 (skipped) when man (Debian package man-db) is not installed.
set -uo pipefail
build_dir=$1
source_dir=$2
exit_codes_program=$3

if ! command -v man >/dev/null; then
    echo "SKIPPED: man is not installed (Debian package man-db)"
    exit 77
fi

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
if ! cmake --install "$build_dir" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
    cat "$prefix/install.log"
    echo "FAIL: cmake --install $build_dir"
    exit 1
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

tool="$prefix/bin/tramelo-convert"
version_line=$("$tool" --version)
version=${version_line#tramelo-convert }
if ! [[ $version_line == "tramelo-convert "* && $version =~ ^[0-9]+(\.[0-9]+)+$ ]]; then
    echo "FAIL: tramelo-convert --version printed '$version_line'"
    exit 1
fi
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

# The rendered OPTIONS and EXIT STATUS sections and the roff of UNITS.
section() { # <rendered page> <heading> -> the section's text
    awk -v heading="$2" '/^[A-Z]/ { inside = ($0 == heading); next } inside' <<<"$1"
}
convert_page="$man_dir/tramelo-convert.1.gz"
if [ -f "$convert_page" ]; then
    rendered=$(MANWIDTH=200 man -l "$convert_page" 2>/dev/null | col -bx)
    options=$(section "$rendered" OPTIONS)
    for option in $("$tool" --help | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z-]+' | sort -u); do
        grep -qE -- "(^|[ ,])$option([ ,=]|$)" <<<"$options" || fail "tramelo-convert(1) does not document $option"
    done
    exit_section=$(section "$rendered" "EXIT STATUS")
    codes=$("$exit_codes_program")
    [ -n "$codes" ] || fail "$exit_codes_program printed no exit codes"
    for code in $codes; do
        grep -qE "^ {7}$code( |$)" <<<"$exit_section" || fail "tramelo-convert(1) does not document exit status $code"
        grep -qE "^\| $code \|" "$source_dir/README.md" || fail "the README's table does not document exit status $code"
    done
    # The examples: each "$ command" of the page, run, prints what follows it.
    examples=$(PATH="$prefix/bin:$PATH" python3 - "$rendered" <<'PYTHON'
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
    roff=$(zcat "$convert_page")
    units_roff=$(awk '/^\.SH UNITS/ { inside = 1; next } /^\.SH/ { inside = 0 } inside' <<<"$roff")
    while IFS=$'\t' read -r key caption; do
        grep -qxF ".BR $key \" (\" $caption )" <<<"$units_roff" ||
            fail "the UNITS of tramelo-convert(1) lack the category $key ($caption)"
        while IFS= read -r unit; do
            grep -qxF -e ".BR $unit ," -e ".BR \"$unit\" ," <<<"$units_roff" ||
                fail "the UNITS of tramelo-convert(1) lack the $key unit '$unit'"
        done < <("$tool" --list "$key")
    done < <("$tool" --list)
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

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "Both man pages format cleanly; tramelo-convert(1) documents every option, exit status and unit;" \
    "version $version and date $changelog_date agree throughout"
