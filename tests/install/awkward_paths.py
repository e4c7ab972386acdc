# SPDX-License-Identifier: GPL-3.0-or-later
"""Folder names between an install prefix and its programs that the Exec
keys must survive: plain, then each character that a desktop file's or a
shell's quoting reserves or escapes, and non-ASCII text; and the steps that
put a program there and have its Exec value written."""
import os
import subprocess
import sys

FOLDERS = [
    "opt",
    "opt tramelo",
    "tab\there",
    'say "hi"',
    "it's",
    "back\\slash",
    "double \\\\ back",
    "$HOME",
    "`id`",
    "a<b>c",
    "~user",
    "pipe|amp&semi;",
    "star*question?",
    "#hash",
    "(parens)",
    "[brackets]",
    "Převodník jednotek",
]


def place_program(program, text):
    """Writes the shell script text as an executable program at the path
    program, making its folders."""
    os.makedirs(os.path.dirname(program))
    with open(program, "w", encoding="utf-8") as file:
        file.write(text)
    os.chmod(program, 0o755)


def exec_value(cmake, script, kind, program, value_file):
    """The Exec value that cmake/ExecValue.cmake (script) writes for program
    in a file of the kind 'desktop' or 'dbus-service'; value_file is where
    it writes it."""
    subprocess.run(
        [cmake, f"-DKIND={kind}", f"-DPROGRAM={program}", f"-DOUTPUT={value_file}", "-P", script],
        check=True,
    )
    with open(value_file, encoding="utf-8") as file:
        return file.read()


def report(verdicts):
    """Prints each path's verdict, (folder, Exec value, problem or None), and
    exits 1 when any failed."""
    failures = 0
    for folder, value, problem in verdicts:
        if problem:
            failures += 1
            print(f"FAIL: {folder!r}: Exec={value}: {problem}")
        else:
            print(f"ok: {folder!r}: Exec={value}")
    if failures:
        print(f"{failures} of {len(verdicts)} paths failed")
        sys.exit(1)
