#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The desktop file's Exec value for programs installed under awkward paths,
read back by GLib as GNOME Shell reads it: for each path of the table, a
program is put there, cmake/ExecValue.cmake writes the Exec value, GLib must
take the desktop file with an empty PATH, and the command line it would start
is exactly that program. desktop-file-validate, when installed, checks each
file too.

    desktop_exec.py <cmake> <cmake/ExecValue.cmake>

Exits 77 (skipped) when GLib's Python binding (Debian packages python3-gi and
gir1.2-glib-2.0) is missing. Not '%' in the paths: the file says '%%' as
the format wants, but GLib looks for the program before it reads the field
codes, and refuses the file.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from awkward_paths import FOLDERS, exec_value, place_program, report

try:
    import gi

    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
except (ImportError, ValueError):
    print("SKIPPED: GLib for python is missing (python3-gi, gir1.2-glib-2.0)")
    sys.exit(77)


ENTRY = """[Desktop Entry]
Type=Application
Name=Tramelo
Exec={exec}
"""


def main():
    cmake, script = shutil.which(sys.argv[1]), sys.argv[2]
    validate = shutil.which("desktop-file-validate")
    os.environ["PATH"] = ""  # GLib must not need PATH to find the program
    verdicts = []
    with tempfile.TemporaryDirectory() as scratch:
        for number, folder in enumerate(FOLDERS):
            program = os.path.join(scratch, str(number), folder, "bin", "tramelo")
            place_program(program, "#!/bin/sh\n")
            value = exec_value(cmake, script, "desktop", program,
                               os.path.join(scratch, str(number), "exec"))
            desktop = os.path.join(scratch, str(number), "tramelo.desktop")
            with open(desktop, "w", encoding="utf-8") as file:
                file.write(ENTRY.format(exec=value))

            try:
                entry = Gio.DesktopAppInfo.new_from_filename(desktop)
            except TypeError:  # the binding says so when GLib gives no entry
                entry = None
            # What GLib starts: the command line split as a shell would (no
            # field codes here to expand first).
            started = GLib.shell_parse_argv(entry.get_commandline())[1] if entry else None
            problems = []
            if started != [program]:
                problems.append(f"GLib starts {started!r}")
            if validate:
                check = subprocess.run([validate, desktop], capture_output=True, text=True)
                if check.returncode != 0 or check.stdout.strip():
                    problems.append(f"desktop-file-validate says: {check.stdout.strip()}")
            verdicts.append((folder, value, "; ".join(problems)))
    report(verdicts)


if __name__ == "__main__":
    main()
