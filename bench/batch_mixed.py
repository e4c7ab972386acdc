#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints a mixed batch for tramelo-convert --batch, the same on every run:
every pair of units of every category (from TOOL --list) with short and long
numbers, the comma as separator, numbers that can't be read or are beyond
the double range, both messages, and lines that are no command (not JSON, an
unknown category, a missing field) and one with escapes.

Usage: batch_mixed.py TOOL LINES
"""
import json
import subprocess
import sys


def listing(tool, *args):
    result = subprocess.run([tool, "--list", *args], check=True, capture_output=True)
    return result.stdout.decode("utf-8").splitlines()


# What each kind of line gives as input, and its separator if any; the
# number's place is {n}.
KINDS = [
    ("{n}.5", None),
    ("{n}", None),
    ("-{n}.25", None),
    ("{n},75", ","),
    ("0.{n}e-7", None),
    ("{n}e25", None),
    ("3.14159265358979323846264338327950288{n}", None),
    ("abc{n}", None),
    ("1e400", None),
    ("", None),
]


def main():
    tool, lines = sys.argv[1], int(sys.argv[2])
    categories = [line.split("\t")[0] for line in listing(tool)]
    pairs = []
    for category in categories:
        units = listing(tool, category)
        pairs += [(category, a, b) for a in units for b in units]
    placeholder = "[vyberte]"
    out = sys.stdout
    for i in range(lines):
        category, source, target = pairs[i % len(pairs)]
        kind = i % (len(KINDS) + 5)
        if kind < len(KINDS):
            text, separator = KINDS[kind]
            request = {"category": category, "input": text.format(n=i % 1000),
                       "from": source, "to": target}
            if separator:
                request["separator"] = separator
            out.write(json.dumps(request, ensure_ascii=False) + "\n")
        elif kind == len(KINDS):
            out.write(json.dumps({"category": category, "input": "1", "from": source,
                                  "to": placeholder}, ensure_ascii=False) + "\n")
        elif kind == len(KINDS) + 1:
            out.write('{"category":"%s","input":"1","from":"%s"' % (category, source) + "\n")
        elif kind == len(KINDS) + 2:
            out.write('{"category":"lenght","input":"1","from":"m","to":"ft"}\n')
        elif kind == len(KINDS) + 3:
            out.write('{"category":"%s","input":"1","from":"%s"}\n' % (category, source))
        else:
            out.write('{"category":"%s","input":"\\u0032.5","from":%s,"to":%s}\n'
                      % (category, json.dumps(source), json.dumps(target)))


if __name__ == "__main__":
    main()
