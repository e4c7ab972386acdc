# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmark scripts.

# The scripts read $EPOCHREALTIME and print with printf's %f, which both follow
# the locale's decimal separator (a comma under Czech settings would break the
# arithmetic). The programs measured run in the same fixed locale, so figures
# taken under different settings compare.
export LC_ALL=C.UTF-8

# Installs the Debian packages given when their commands are missing.
need() {
    local missing=()
    for pair in "$@"; do command -v "${pair%%:*}" >/dev/null || missing+=("${pair#*:}"); done
    [ "${#missing[@]}" -eq 0 ] && return
    echo "installing ${missing[*]}" >&2
    local sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
