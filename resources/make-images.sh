#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the program's icon and the about window's logo with ImageMagick.
# The images are committed, so building Tramelo does not need this script;
# run it again (it needs the imagemagick and fonts-liberation packages) only
# after changing a drawing below.
#
#   icons/tramelo.png       60 x 60, 24-bit RGB: the window icon
#   icons/tramelo@2x.png   120 x 120, the same for screens at twice the scale
#   icons/tramelo-64.png    64 x 64  \
#   icons/tramelo-256.png  256 x 256  > the same drawing for the icon theme
#   icons/tramelo.svg       scalable /
#   images/logo.jpg         50 x 27, 24-bit baseline JPEG: the about window's logo
set -euo pipefail
cd "$(dirname "$0")"

font=/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
if [ ! -f "$font" ]; then
    echo "make-images.sh: $font is missing (Debian package fonts-liberation)" >&2
    exit 1
fi

mkdir -p icons images

# Black lower-case "kg" on white. No alpha channel: PNG colour type 2 (RGB),
# 8 bits a channel; -strip leaves out the time stamps so a rerun gives the
# same bytes.
icon() { # size output
    local size=$1 output=$2
    convert -size "${size}x${size}" xc:white \
        -font "$font" -pointsize "$((size * 36 / 60))" -fill black \
        -gravity center -annotate "+0-$((size / 15))" kg \
        -alpha off -depth 8 -define png:color-type=2 -strip "PNG24:$output"
}
icon 60 icons/tramelo.png
icon 120 icons/tramelo@2x.png
icon 64 icons/tramelo-64.png
icon 256 icons/tramelo-256.png

cat >icons/tramelo.svg <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="60" height="60" viewBox="0 0 60 60">
  <rect width="60" height="60" fill="#ffffff"/>
  <text x="30" y="40" text-anchor="middle" fill="#000000"
        font-family="Liberation Sans, Arial, Helvetica, sans-serif"
        font-weight="bold" font-size="36">kg</text>
</svg>
SVG

# The logo: a white "T" on a dark blue tile, with a yellow ruler and its tick
# marks beside it. Baseline (not progressive) JPEG with a JFIF header.
ticks=""
for x in $(seq 21 4 45); do
    if [ $(((x - 21) % 8)) -eq 0 ]; then
        ticks+=" line $x,17 $x,22"
    else
        ticks+=" line $x,17 $x,19"
    fi
done
convert -size 50x27 xc:'#1f4e8c' \
    -fill '#ffd21f' -draw 'rectangle 19,17 47,23' \
    -stroke black -strokewidth 1 -draw "$ticks" -stroke none \
    -font "$font" -pointsize 22 -fill white -gravity northwest -annotate +2+2 T \
    -font "$font" -pointsize 9 -fill white -annotate +20+3 'm kg l' \
    -alpha off -type TrueColor -interlace none -sampling-factor 1x1 -quality 95 \
    -strip "JPEG:images/logo.jpg"
