#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Types command lines with Tab into a real interactive bash on a terminal,
with the completion of tramelo-convert loaded, and checks what the completed
command printed: readline must have inserted the unit names quoted so that the
program received them whole.

    completion_pty.py <tramelo-convert> <completion script>
"""
import os
import pty
import select
import subprocess
import sys
import tempfile
import time

PROMPT = b"READY> "

# What is typed (Tab included), and the arguments the completed command must
# have received: it prints what the tool prints for them.
CASES = [
    ("category, unit and blank escaped", "tramelo-convert len\t1 mi\tn\t\n",
     ["length", "1", "mile", "n mile"]),
    ("open quote closed by readline", 'tramelo-convert Hmot\t1 lb "o\t\n',
     ["Hmotnost", "1", "lb", "oz"]),
    ("parentheses escaped", "tramelo-convert volume 1 barr\tl\n", ["volume", "1", "barrel(US)", "l"]),
    ("Czech caption", "tramelo-convert Tepl\t0 K \u00b0C\n", ["Teplota", "0", "K", "\u00b0C"]),
]


def read_until(fd, marker, timeout=10.0):
    """Reads from the terminal until marker has arrived; returns all read."""
    data = b""
    deadline = time.monotonic() + timeout
    while marker not in data:
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise TimeoutError(f"no {marker!r} within {timeout} s; got {data!r}")
        ready, _, _ = select.select([fd], [], [], remaining)
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                raise EOFError(f"bash ended; got {data!r}")
            data += chunk
    return data


def main():
    tool, script = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as home:
        env = {
            "PATH": os.path.dirname(tool) + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "TERM": "dumb",
            "INPUTRC": "/dev/null",
            "LC_ALL": "C.UTF-8",
            "PS1": PROMPT.decode(),
        }
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(home)
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
        failures = 0
        try:
            read_until(fd, PROMPT)
            # The typed line echoes SOUR""CED; only the command prints SOURCED.
            os.write(fd, f"source '{script}'; echo SOUR\"\"CED\n".encode())
            read_until(fd, b"SOURCED\r\n" + PROMPT)
            for name, typed, args in CASES:
                expected = subprocess.run([tool, *args], env=env, capture_output=True,
                                          text=True, check=False).stdout.rstrip("\n")
                if not expected:
                    print(f"FAIL terminal: {name}: tramelo-convert prints no result for {args}")
                    failures += 1
                    continue
                os.write(fd, typed.encode())
                output = read_until(fd, PROMPT).decode(errors="replace").replace("\r", "")
                lines = output.split("\n")
                if expected in lines:
                    print(f"ok   terminal: {name}")
                else:
                    print(f"FAIL terminal: {name}: typed {typed!r}, expected the line {expected!r} in {output!r}")
                    failures += 1
            os.write(fd, b"exit\n")
        except (TimeoutError, EOFError) as error:
            print(f"FAIL terminal: {error}")
            failures += 1
        finally:
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
            os.waitpid(pid, 0)
            os.close(fd)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
