#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads CMakePresets.json for the scripts, so that what the presets say
(which architectures are cross-built, what each builds) is written there alone.

  presets.py cross
      The cross-build configure presets, one a line: those that inherit the
      hidden preset "cross", in the file's order. Each is named after its
      Debian architecture.
  presets.py enabled PRESET VARIABLE
      Exits 0 when the configure preset PRESET, with what it inherits, sets
      the cache variable VARIABLE to one of CMake's true values, 1 when to a
      false one; 2 with a message when it does not set it at all.
"""

import json
import pathlib
import sys

PRESETS = pathlib.Path(__file__).resolve().parent.parent / "CMakePresets.json"


def fail(message):
    print(f"presets.py: {message}", file=sys.stderr)
    sys.exit(2)


def configure_presets():
    with PRESETS.open(encoding="utf-8") as file:
        return {preset["name"]: preset for preset in json.load(file)["configurePresets"]}


def inherited(preset):
    """The names preset inherits from, nearest first."""
    names = preset.get("inherits", [])
    return [names] if isinstance(names, str) else names


def ancestors(presets, name):
    """name and every preset it inherits from, in the order CMake looks them up."""
    if name not in presets:
        fail(f"no configure preset '{name}' in {PRESETS.name}")
    order = [name]
    for parent in inherited(presets[name]):
        order += ancestors(presets, parent)
    return order


def cache_variable(presets, name, variable):
    for ancestor in ancestors(presets, name):
        variables = presets[ancestor].get("cacheVariables", {})
        if variable in variables:
            value = variables[variable]
            return value.get("value", "") if isinstance(value, dict) else value
    return None


def cmake_true(value):
    text = str(value).upper()
    if text in ("1", "ON", "YES", "TRUE", "Y"):
        return True
    if text in ("0", "OFF", "NO", "FALSE", "N", "IGNORE", "NOTFOUND", "") or text.endswith(
        "-NOTFOUND"
    ):
        return False
    try:
        return float(text) != 0
    except ValueError:
        fail(f"'{value}' is neither a true nor a false value for CMake")


def main(args):
    presets = configure_presets()
    if args == ["cross"]:
        for name, preset in presets.items():
            if name != "cross" and "cross" in ancestors(presets, name)[1:]:
                print(name)
        return 0
    if len(args) == 3 and args[0] == "enabled":
        value = cache_variable(presets, args[1], args[2])
        if value is None:
            fail(f"the preset '{args[1]}' sets no {args[2]}")
        return 0 if cmake_true(value) else 1
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
