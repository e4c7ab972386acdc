#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Uses the desktop program with the keyboard alone while Orca runs, and
checks what Orca says, as a blind person hears it.

Usage: orca_walk.py PATH_TO_TRAMELO ORCA_DEBUG_LOG WORK_DIR FACTS_JSON WALK

Orca must already run on the X server of $DISPLAY and write its debug log
line by line to ORCA_DEBUG_LOG. WALK "point" starts the program with the
decimal point "." (the C locale) for the whole walk, "comma" with the Czech
decimal comma for one conversion. Each step sends its keys and waits, up to a
limit, for what the user must hear; a step that is not heard is a failure,
and the walk goes on. Prints one line per check; exit code 0 when all passed,
1 when one failed. The boxes' texts that must be heard are taken from
FACTS_JSON, the program's facts as tramelo_doc_facts prints them.
"""

import ast
import datetime
import json
import os
import re
import subprocess
import sys
import time

MAIN_WINDOW = "^Tramelo 1\\.0 "
ABOUT_WINDOW = "^O aplikaci\\.\\.\\.$"
# How long a step waits for what must be said. Orca and the program may be
# slowed down by other tests running beside this one; a step that passes ends
# as soon as the words are heard.
HEARD_WITHIN = 10.0
# How long the program may take from its launch until Orca announces the
# focus in its window, as long as the window may take to appear.
PROGRAM_START = 30.0
# A result must be heard within this time of the key press that asked for it:
# at once, to a person.
RESULT_WITHIN = 2.0
# Orca has finished speaking about a change once it has said nothing more for
# this long.
QUIET = 1.0

ENTRY = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d{6}) - (.*)$")
SPEECH = "SPEECH OUTPUT: '"
# The words Orca says for a role after a control's name (and its value,
# in brackets, where Orca 48 and later put it): each form a version uses.
ROLE_FORMS = {
    # Orca 43; Orca 48 and later.
    "push button": ("push button", "button"),
    "editable combo box": ("editable combo box",),
}
# Orca writes an entry's further lines indented by this much.
CONTINUATION = " " * 18


class OrcaLog:
    """What Orca has said, from its debug log: a list of (time, text), the
    time in seconds since the epoch."""

    def __init__(self, path):
        self._file = open(path, encoding="utf-8", errors="replace")
        self._pending = ""
        self._entry = None
        self.utterances = []

    def _finish_entry(self):
        if self._entry is None:
            return
        when, body = self._entry
        self._entry = None
        text = _spoken_text(body)
        if text is not None:
            self.utterances.append((when, text))

    def poll(self):
        self._pending += self._file.read()
        *lines, self._pending = self._pending.split("\n")
        for line in lines:
            match = ENTRY.match(line)
            if match:
                self._finish_entry()
                hours, minutes, seconds, body = match.groups()
                self._entry = (_today_at(int(hours), int(minutes), float(seconds)), body)
            elif self._entry is not None and line.startswith(CONTINUATION):
                when, body = self._entry
                self._entry = (when, body + "\n" + line[len(CONTINUATION):])
        # The last entry is whole once a line ends it; Orca writes each entry
        # in one piece.
        if lines and not self._pending:
            self._finish_entry()

    def mark(self):
        self.poll()
        return len(self.utterances)

    def since(self, mark):
        self.poll()
        return self.utterances[mark:]

    def wait_for(self, mark, heard, seconds=HEARD_WITHIN):
        """The first utterance after mark for which heard(text) holds, or
        None when none is said within seconds."""
        deadline = time.monotonic() + seconds
        while True:
            for when, text in self.since(mark):
                if heard(text):
                    return when, text
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)

    def settle(self, seconds=HEARD_WITHIN):
        """Waits until Orca has said nothing for QUIET seconds."""
        deadline = time.monotonic() + seconds
        count = self.mark()
        quiet_since = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.mark()
            if now != count:
                count, quiet_since = now, time.monotonic()
            elif time.monotonic() - quiet_since >= QUIET:
                return


def _spoken_text(body):
    """The text of a "SPEECH OUTPUT: 'text' VOICE" entry, None for any other
    entry. The text is quoted without escaping, so it may hold quotes
    itself; the voice after it is a Python dict, flat ({'established':
    False}, Orca 43) or nested ({'established': False, 'family': {'name':
    None, ...}}, Orca 48 and later), or missing. The text ends at the first
    quote after which only a voice follows."""
    if not body.startswith(SPEECH):
        return None
    rest = body[len(SPEECH):]
    end = rest.find("'")
    while end >= 0:
        after = rest[end + 1:].strip()
        if not after:
            return rest[:end]
        if after.startswith("{"):
            try:
                if isinstance(ast.literal_eval(after), dict):
                    return rest[:end]
            except (ValueError, SyntaxError):
                pass
        end = rest.find("'", end + 1)
    return None


def introduced(name, role):
    """Whether a text introduces the control by its name and role: "Převeď
    push button." (Orca 43), "Převeď button." (Orca 48), "Jednotka Z
    [vyberte] editable combo box" (Orca 48 and later, with the value)."""
    pattern = re.compile(r"^%s(?: \[[^\]]*\])? (?:%s)(?:\W|$)" % (
        re.escape(name), "|".join(re.escape(form) for form in ROLE_FORMS[role])))
    return lambda text: pattern.match(text) is not None


def _today_at(hours, minutes, seconds):
    """The log's time of day as seconds since the epoch, near now."""
    now = datetime.datetime.now()
    whole = int(seconds)
    moment = now.replace(hour=hours, minute=minutes, second=whole,
                         microsecond=int(round((seconds - whole) * 1e6)) % 1000000)
    # An entry written just before midnight, read just after.
    if moment - now > datetime.timedelta(hours=12):
        moment -= datetime.timedelta(days=1)
    return moment.timestamp()


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def keys(*names):
    """Presses keys one after the other, as a person types them."""
    for name in names:
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.15)


def typed(text):
    xdotool("type", "--clearmodifiers", "--delay", "60", text)
    time.sleep(0.15)


def alt_chord(key):
    """Alt held while the key is pressed, as a person holds it: a chord typed
    within a few milliseconds opens the menu and at once closes it again
    while Orca listens to the keyboard."""
    xdotool("keydown", "Alt_L")
    time.sleep(0.2)
    xdotool("key", key)
    time.sleep(0.2)
    xdotool("keyup", "Alt_L")
    time.sleep(0.2)


def visible_window(title, seconds):
    """The id of a visible window with the title, waiting up to seconds; None
    when there is none."""
    deadline = time.monotonic() + seconds
    while True:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


def window_gone(title, seconds):
    deadline = time.monotonic() + seconds
    while visible_window(title, 0) is not None:
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


class Walk:
    def __init__(self, program, log_path, work, facts_path):
        self.program = program
        self.work = work
        with open(facts_path, encoding="utf-8") as facts_file:
            facts = json.load(facts_file)
        # The boxes' texts, as the window shows them: the empty input's
        # message, the message for a unit list left at the placeholder, the
        # fault of a text that is no number ("…" stands for the
        # text), the information box when no program can open the help page.
        self.no_value = facts["messages"]["no_value"]
        self.no_units = facts["messages"]["no_units"]
        self.not_a_number = facts["faults"]["not_a_number"]["window"]
        self.help_not_opened = facts["messages"]["help_not_opened"]
        self.orca = OrcaLog(log_path)
        self.failures = 0
        self.process = None

    def check(self, condition, message, said=None):
        if condition:
            print("ok: " + message)
        else:
            self.failures += 1
            print("FAIL: " + message)
            if said is not None:
                print("      Orca said: %s" % [text for _, text in said])
        sys.stdout.flush()

    def step(self, what, act, heard, within=HEARD_WITHIN, since=None):
        """Does act and checks that Orca then says something for which
        heard(text) holds, within the given seconds of the act; or, with
        since (a mark and the time it was taken), what Orca said since
        then."""
        mark, start = since if since is not None else (self.orca.mark(), time.time())
        act()
        hit = self.orca.wait_for(mark, heard, max(within, HEARD_WITHIN) + 1.0)
        late = hit is not None and hit[0] - start > within
        if hit is not None and not late:
            self.check(True, "%s: Orca said '%s' after %.1f s" % (what, hit[1], hit[0] - start))
        elif late:
            self.check(False, "%s: Orca said '%s' only after %.1f s" % (what, hit[1],
                                                                      hit[0] - start))
        else:
            self.check(False, "%s: not heard" % what, self.orca.since(mark))
        return hit is not None

    def start_program(self, name, locale):
        environment = dict(os.environ, LC_ALL=locale, LANG=locale, QT_QPA_PLATFORM="xcb",
                           # No program to open a page or a document with: the
                           # help page can't be opened.
                           PATH="/nonexistent")
        for variable in ("BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP",
                         "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"):
            environment.pop(variable, None)
        log = open(os.path.join(self.work, "program-%s.log" % name), "w")
        launched = (self.orca.mark(), time.time())
        self.process = subprocess.Popen([self.program], env=environment, stdout=log,
                                        stderr=subprocess.STDOUT)
        window = visible_window(MAIN_WINDOW, 30)
        self.check(window is not None, "the main window appeared (%s)" % name)
        if window is None:
            return False
        # The focus starts in the input box, which Orca announces by its
        # caption, perhaps before the window is found here.
        return self.step("the focus starts in the input box 'Z:'", lambda: None,
                         lambda text: text.startswith("Z: "), within=PROGRAM_START,
                         since=launched)

    def end_program(self):
        if self.process is None:
            return
        keys("alt+F4")
        try:
            code = self.process.wait(15)
            self.check(code == 0, "the program ended with exit code %d" % code)
        except subprocess.TimeoutExpired:
            self.check(False, "the program did not end on Alt+F4")
            self.process.kill()
            self.process.wait()
        self.process = None

    def convert(self, value, source, target):
        """From the input box: types the value and both units; each list is
        announced by its name when it gets the focus. Ends on the button."""
        typed(value)
        self.step("Tab to the source list: its name", lambda: keys("Tab"),
                  introduced("Jednotka Z", "editable combo box"))
        typed(source)
        self.step("Tab to the target list: its name", lambda: keys("Tab"),
                  introduced("Jednotka Do", "editable combo box"))
        typed(target)
        self.step("Tab to the button", lambda: keys("Tab"),
                  introduced("Převeď", "push button"))
        self.orca.settle()

    def result_heard(self, what, key, result):
        self.step("%s on 'Převeď': the result %s" % (what, result), lambda: keys(key),
                  lambda text: result in text, within=RESULT_WITHIN)
        self.orca.settle()

    def text_box_read_whole(self, what, act, caption, whole, part):
        """act moves the focus to the text box captioned caption, which holds
        whole. Orca reads its text, then its caption and role, then its text
        again: the reading after the caption begins with the whole text, and
        no reading says part (a cut reading) without whole."""
        mark = self.orca.mark()
        act()
        self.orca.wait_for(mark, lambda text: text.startswith(caption))
        self.orca.settle()
        said = [text for _, text in self.orca.since(mark)]
        after = [said[i + 1] for i, text in enumerate(said[:-1]) if text.startswith(caption)]
        cut = [text for text in said if part in text and whole not in text]
        self.check(after and after[0].startswith(whole) and not cut,
                   "%s: after '%s' its text is read whole as '%s'" % (what, caption, whole),
                   self.orca.since(mark))

    def message_box(self, what, text):
        """The box with text is heard; Enter closes it."""
        self.step(what, lambda: keys("space"), lambda said: text in said)
        self.orca.settle()
        keys("Return")
        self.orca.settle()

    def walk_with_point(self):
        if not self.start_program("point", "C.UTF-8"):
            return
        self.orca.settle()

        self.convert("1", "mile", "n mile")
        # Space, again the same (an unchanged result is heard again), Enter.
        self.result_heard("Space", "space", "0.86897624190")
        self.result_heard("Space again", "space", "0.86897624190")
        self.result_heard("Enter", "Return", "0.86897624190")

        # Back through both lists to the result box, and on to the input box:
        # each reads its text whole.
        self.text_box_read_whole("Shift+Tab x3 to the result box",
                                 lambda: keys("shift+Tab", "shift+Tab", "shift+Tab"),
                                 "Do: ", " 0.86897624190", "0.8689762419")
        self.text_box_read_whole("Shift+Tab to the input box", lambda: keys("shift+Tab"),
                                 "Z: ", "1", "1")

        # Further conversions with other results: each is heard with its own
        # result, not with one heard before. The input's text is selected
        # when the focus comes to it, so typing replaces it.
        for value, result in (("2", "1.73795248380"), ("3", "2.60692872570")):
            typed(value)
            keys("Tab", "Tab", "Tab", "Tab")
            self.orca.settle()
            self.result_heard("%s mile, Space" % value, "space", result)
            keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
            self.orca.settle()

        # The two messages: an empty input, then a text that is no number.
        keys("BackSpace", "Tab", "Tab", "Tab", "Tab")
        self.orca.settle()
        self.message_box("an empty input", self.no_value)
        keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
        typed("abc")
        keys("Tab", "Tab", "Tab", "Tab")
        self.orca.settle()
        self.message_box("the input 'abc'", self.not_a_number.replace("…", "abc"))

        # A category chosen with the menu's access keys is confirmed, not
        # with the result heard last.
        self.step("Alt+T, O: the category 'Obsah' is confirmed",
                  lambda: (alt_chord("t"), keys("o")),
                  lambda text: "Typ jednotek: Obsah" in text)
        self.orca.settle()
        # Both lists show the placeholder again; the focus is on the button.
        self.message_box("no units chosen", self.no_units)

        # The about window: both links by Tab, the help link by Enter (no
        # program can open the page: the box says so), Escape closes it.
        self.text_box_read_whole("Alt+N, O: the about window's text box",
                                 lambda: (alt_chord("n"), keys("o")),
                                 "O aplikaci read only text", "Tramelo 1.0", "Tramelo 1.")
        self.step("Tab to the help link", lambda: keys("Tab"),
                  lambda text: text.startswith("Nápověda"))
        self.orca.settle()
        self.step("Tab to the author's link", lambda: keys("Tab"),
                  lambda text: text.startswith("WWW stránky autora"))
        self.orca.settle()
        keys("shift+Tab")
        self.orca.settle()
        self.step("Enter on the help link: the page can't be opened",
                  lambda: keys("Return"), lambda text: self.help_not_opened in text)
        self.orca.settle()
        if visible_window("^Tramelo$", 0) is not None:
            keys("Return")
            self.orca.settle()
        keys("Escape")
        closed = window_gone(ABOUT_WINDOW, 5)
        self.check(closed, "Escape closes the about window")
        if not closed:
            about = visible_window(ABOUT_WINDOW, 0)
            if about is not None:
                xdotool("windowclose", about)
        self.orca.settle()

        # The help command with no program to open the page.
        self.step("Alt+N, N: the help page can't be opened",
                  lambda: (alt_chord("n"), keys("n")),
                  lambda text: self.help_not_opened in text)
        self.orca.settle()
        if visible_window("^Tramelo$", 0) is not None:
            keys("Return")
            self.orca.settle()
        self.end_program()

    def walk_with_comma(self):
        if not self.start_program("comma", "cs_CZ.UTF-8"):
            return
        self.orca.settle()
        self.convert("1", "mile", "n mile")
        self.result_heard("Space", "space", "0,86897624190")
        self.end_program()


def main():
    walks = {"point": Walk.walk_with_point, "comma": Walk.walk_with_comma}
    if len(sys.argv) != 6 or sys.argv[5] not in walks:
        print(__doc__, file=sys.stderr)
        return 2
    walk = Walk(*sys.argv[1:5])
    try:
        walks[sys.argv[5]](walk)
    finally:
        if walk.process is not None:
            walk.process.kill()
            walk.process.wait()
    return 1 if walk.failures else 0


if __name__ == "__main__":
    sys.exit(main())
