#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the same build twice, a second apart, and checks that the packages are
# the same bytes; that without SOURCE_DATE_EPOCH every member carries the time
# of the last commit and with it that time; that the archive members are in
# sorted order; and that no file of the package, the programs included, holds
# the source or build folder.
#
#   check_reproducible.sh <build dir> <source dir>
#
# Exits 77 (skipped) when dpkg-deb or dpkg-shlibdeps (Debian package dpkg-dev)
# is not installed.
set -uo pipefail
build_dir=$(realpath "$1")
source_dir=$(realpath "$2")
# shellcheck source=tests/install/package.sh
. "$(dirname "${BASH_SOURCE[0]}")/package.sh"

start_package_test dpkg-deb strings nm python3

# pack <folder> [SOURCE_DATE_EPOCH]: makes the package in <folder> with that
# SOURCE_DATE_EPOCH, or with none, and prints its path.
pack() {
    (
        if [ $# -gt 1 ]; then
            export SOURCE_DATE_EPOCH=$2
        else
            unset SOURCE_DATE_EPOCH
        fi
        make_package "$build_dir" "$1"
    )
}

# The members of a package, one a line: where (ar, control or data), a tab,
# the modification time, a tab, the name; the ar members first.
members() {
    python3 - "$1" <<'PYTHON'
import io, sys, tarfile
data = open(sys.argv[1], "rb").read()
assert data.startswith(b"!<arch>\n"), "not an ar archive"
offset = 8
while offset < len(data):
    header = data[offset:offset + 60]
    name = header[0:16].decode().strip().rstrip("/")
    size = int(header[48:58])
    print(f"ar\t{int(header[16:28])}\t{name}")
    body = data[offset + 60:offset + 60 + size]
    if name.startswith(("control.tar", "data.tar")):
        with tarfile.open(fileobj=io.BytesIO(body)) as archive:
            for member in archive.getmembers():
                print(f"{name.split('.')[0]}\t{member.mtime}\t{member.name}")
    offset += 60 + size + size % 2
PYTHON
}
member_times() {
    members "$1" | cut -f2
}

first=$(pack "$out/first") || fail_now "cpack"
sleep 1.1
second=$(pack "$out/second") || fail_now "cpack"
first_sum=$(sha256sum <"$first" | cut -d' ' -f1)
second_sum=$(sha256sum <"$second" | cut -d' ' -f1)
echo "sha256 $first_sum, then $second_sum"
[ "$first_sum" = "$second_sum" ] || fail "two packages of the same build differ"

# Without SOURCE_DATE_EPOCH: the last commit's time, when the sources are a git checkout.
if commit_time=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) && [ -n "$commit_time" ]; then
    others=$(member_times "$first" | grep -vxF "$commit_time" | sort -u)
    [ -z "$others" ] || fail "members not stamped with the last commit's time $commit_time: $others"
else
    echo "NOTE: $source_dir is not a git checkout; the default time is not checked"
fi
# With it: that time.
chosen=$(pack "$out/chosen" 1234567890) || fail_now "cpack"
others=$(member_times "$chosen" | grep -vxF 1234567890 | sort -u)
[ -z "$others" ] || fail "members not stamped with SOURCE_DATE_EPOCH=1234567890: $others"

# The files in sorted order, so that the order does not follow the file
# system's. (CPack writes the control members in an order of its own.)
names=$(members "$first" | awk -F'\t' '$1 == "data" { print $3 }')
[ -n "$names" ] || fail "the package has no files"
[ "$names" = "$(LC_ALL=C sort <<<"$names")" ] || fail "the files of data.tar are not in sorted order"

# No source or build folder in any file, compressed ones and programs included.
tree="$out/tree"
mkdir -p "$tree"
dpkg-deb -x "$first" "$tree"
checked=0
while IFS= read -r -d '' file; do
    case $file in
    *.gz) text=$(zcat "$file") ;;
    *) text=$(strings -a "$file") ;;
    esac
    # AddressSanitizer's descriptors of global variables name each one's source
    # file by the path the compiler was given, which clang 14 does not remap:
    # a program built with it (the asan preset) can't be checked.
    if grep -q ' __asan_init$' <<<"$(nm -D --defined-only "$file" 2>/dev/null)"; then
        echo "NOTE: ${file#"$tree"} is built with AddressSanitizer; its build paths are not checked"
        continue
    fi
    checked=$((checked + 1))
    for folder in "$source_dir" "$build_dir" _CPack_Packages; do
        if grep -qF -- "$folder" <<<"$text"; then
            fail "${file#"$tree"} holds $folder"
            grep -F -- "$folder" <<<"$text" | head -n3
        fi
    done
done < <(find "$tree" -type f -print0)
echo "Checked $checked files for the folders $source_dir and $build_dir"

finish "The package is reproducible: same bytes twice, stamped with the commit time, sorted, no build paths"
