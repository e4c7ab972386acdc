#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a picture of the about window for the README (see screenshot.sh).
#
# Usage: scripts/about-screenshot.sh [BUILD_DIR [OUTPUT_PNG]]
#        (defaults: build/release and docs/about.png)
exec "$(dirname "$0")/screenshot.sh" --about "$@"
