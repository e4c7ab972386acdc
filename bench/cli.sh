#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line tool beside GNU units, in one run:
#  - one conversion per process, interleaved, median wall time;
#  - batch throughput: conversions per second of one process on standard input.
#   bench/cli.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-15}
convert=$build/cli/tramelo-convert
[ -x "$convert" ] || { echo "build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
# shellcheck source=bench/common.sh
. bench/common.sh
need units:units bc:bc

ours_cmd=("$convert")
units_cmd=(units)
tool_beside_units "$runs"
