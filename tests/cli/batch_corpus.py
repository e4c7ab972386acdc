#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints a batch of conversion requests for tramelo-convert --batch, the same
batch for the same seed on every machine: numbers of every kind the reader
takes (long decimals that sit near a rounding boundary, exponents to the ends
of the extended range, values beyond the double's range, negative numbers,
halves), between every pair of units of a category.

Usage: batch_corpus.py TOOL LINES SEED
The categories and their units are taken from TOOL --list.
"""
import json
import random
import subprocess
import sys


def listing(tool, *args):
    result = subprocess.run([tool, "--list", *args], check=True, capture_output=True)
    return result.stdout.decode("utf-8").splitlines()


def number(draw):
    kind = draw.randrange(7)
    if kind == 0:
        return "%d.%d" % (draw.randrange(10**6), draw.randrange(10**9))
    if kind == 1:
        return "%.17ge%d" % (draw.random(), draw.randrange(-330, 330))
    if kind == 2:
        return "-%d.5" % draw.randrange(10**4)
    if kind == 3:
        # A decimal ending in 5 after zeros: near a tie of the reading.
        return "%d.%05d%s5" % (draw.randrange(1000), draw.randrange(10**5), "0" * draw.randrange(12))
    if kind == 4:
        return "1e%d" % draw.randrange(-4950, 4950)
    if kind == 5:
        return "%.20g" % (draw.random() * 10 ** draw.randrange(-40, 40))
    # Twenty-five significant digits: more than the 64-bit significand holds.
    return "%s.%se%d" % (
        draw.randrange(1, 10),
        "".join(str(draw.randrange(10)) for _ in range(24)),
        draw.randrange(-310, 310),
    )


def main():
    tool, lines, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    categories = [line.split("\t")[0] for line in listing(tool)]
    units = {category: listing(tool, category) for category in categories}
    draw = random.Random(seed)
    out = sys.stdout
    for _ in range(lines):
        category = draw.choice(categories)
        request = {
            "category": category,
            "input": number(draw),
            "from": draw.choice(units[category]),
            "to": draw.choice(units[category]),
        }
        out.write(json.dumps(request, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
