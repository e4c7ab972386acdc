#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The D-Bus service file's Exec value for programs installed under awkward
paths, read by the bus itself: for each path of the table, a program is put
there and cmake/ExecValue.cmake writes the Exec value of a service file; then
one private session bus (dbus-run-session) is asked to start every service,
and each program writes down the path it was started as, which must be
exactly its own.

    dbus_service_exec.py <cmake> <cmake/ExecValue.cmake>

Exits 77 (skipped) when dbus-run-session or dbus-send (Debian package dbus)
is missing.
"""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

from awkward_paths import FOLDERS, exec_value, place_program, report

# '%' means nothing to the bus; a desktop file's field codes are not its.
PATHS = FOLDERS + ["100 %"]

SERVICE = """[D-BUS Service]
Name={name}
Exec={exec}
"""

# The program under the awkward path: it writes the path it was started as
# and fails, so that the bus answers the start at once.
PROGRAM = """#!/bin/sh
printf '%s' "$0" > {record}
exit 1
"""


def main():
    cmake, script = shutil.which(sys.argv[1]), sys.argv[2]
    tools = [shutil.which(tool) for tool in ("dbus-run-session", "dbus-send")]
    if None in tools:
        print("SKIPPED: dbus-run-session or dbus-send is missing (Debian package dbus)")
        sys.exit(77)
    with tempfile.TemporaryDirectory() as scratch:
        services = os.path.join(scratch, "share", "dbus-1", "services")
        os.makedirs(services)
        cases = []
        for number, folder in enumerate(PATHS):
            program = os.path.join(scratch, str(number), folder, "bin", "tramelo-search")
            record = os.path.join(scratch, f"started-{number}")
            place_program(program, PROGRAM.format(record=shlex.quote(record)))
            value = exec_value(cmake, script, "dbus-service", program,
                               os.path.join(scratch, f"exec-{number}"))
            name = f"org.example.Tramelo.Path{number}"
            with open(os.path.join(services, f"{name}.service"), "w", encoding="utf-8") as file:
                file.write(SERVICE.format(name=name, exec=value))
            cases.append((folder, program, record, name, value))

        # The programs fail, so each start is answered with an error; what
        # counts is what was started.
        starts = "".join(
            f"dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus"
            f" org.freedesktop.DBus.StartServiceByName string:{name} uint32:0 >/dev/null 2>&1\n"
            for _, _, _, name, _ in cases
        )
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY")}
        environment.update(XDG_DATA_DIRS=os.path.join(scratch, "share"), XDG_DATA_HOME=home)
        subprocess.run([tools[0], "--", "sh", "-c", starts], env=environment,
                       stderr=subprocess.DEVNULL, check=False, timeout=100)

        verdicts = []
        for folder, program, record, _, value in cases:
            started = None
            if os.path.exists(record):
                with open(record, encoding="utf-8") as file:
                    started = file.read()
            problem = None if started == program else f"the bus started {started!r}"
            verdicts.append((folder, value, problem))
    report(verdicts)


if __name__ == "__main__":
    main()
