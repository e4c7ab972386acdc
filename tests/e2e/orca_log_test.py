#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How orca_walk.py reads Orca's debug log and Orca's words for a role, on
lines as Orca 43, 48 and 51 write them (copied from their logs)."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orca_walk  # noqa: E402

# Orca 43: a flat voice right after the text.
ORCA_43 = """\
12:54:42.493550 - SPEECH OUTPUT: 'Převeď push button.'{'established': False}
12:54:42.494021 - SPEECH DISPATCHER: Speaking 'Převeď push button.' as string
"""
# Orca 48: a nested voice after a blank; a text that holds quotes itself.
ORCA_48 = """\
12:59:10.043149 - SPEECH OUTPUT: ''abc' is not a valid floating point value.' {'established': False, 'family': {'name': None, 'gender': None, 'lang': None, 'dialect': None, 'variant': None}}
12:59:10.043160 - SPEECH DISPATCHER: Speaking ''abc' is not a valid floating point value.' as string
12:59:10.043170 - SPEECH OUTPUT: 'Převeď button.' {'established': False, 'family': {'name': None, 'gender': None, 'lang': None, 'dialect': None, 'variant': None}}
"""
# Orca 51: the voice goes on over further, indented lines; an entry that is
# no speech has its own further lines.
ORCA_51 = """\
12:55:33.851315 - SPEECH OUTPUT: 'space'{'established': 'False',
                   'family': "{'dialect': 'None', 'gender': 'None', 'lang': 'None', 'name': 'None', 'variant': 'None'}",
                   'voice-type': 'default'}
12:56:16.549765 - EVENT SOURCE:
                  app='Tramelo (Qt 6.11.2)' name='Tramelo' role='alert'
                  states='active, enabled, sensitive, showing, visible'
12:56:16.566646 - SPEECH OUTPUT: 'alert Tramelo'{'established': 'False', 'voice-type': 'default'}
12:56:16.566669 - SPEECH DISPATCHER: Speaking 'alert Tramelo' as string
"""


def utterances(log_text):
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".log",
                                     delete=False) as log:
        log.write(log_text)
    try:
        return [text for _, text in orca_walk.OrcaLog(log.name).since(0)]
    finally:
        os.unlink(log.name)


class ReadingTheLog(unittest.TestCase):
    def test_each_version_speech_lines(self):
        for version, log_text, said in (
                ("43", ORCA_43, ["Převeď push button."]),
                ("48", ORCA_48, ["'abc' is not a valid floating point value.",
                                 "Převeď button."]),
                ("51", ORCA_51, ["space", "alert Tramelo"])):
            with self.subTest(orca=version):
                self.assertEqual(utterances(log_text), said)

    def test_a_line_still_being_written_is_read_once_whole(self):
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".log",
                                         delete=False) as log:
            log.write(ORCA_51[:40])
            log.flush()
            reader = orca_walk.OrcaLog(log.name)
            self.assertEqual(reader.since(0), [])
            log.write(ORCA_51[40:])
            log.flush()
            self.assertEqual([text for _, text in reader.since(0)],
                             ["space", "alert Tramelo"])
        os.unlink(log.name)

    def test_text_without_a_voice(self):
        self.assertEqual(orca_walk._spoken_text("SPEECH OUTPUT: 'tab ' "), "tab ")
        self.assertIsNone(orca_walk._spoken_text("SPEECH DISPATCHER: Speaking 'tab'"))


class RoleWords(unittest.TestCase):
    def test_each_version_words_for_a_role(self):
        button = orca_walk.introduced("Převeď", "push button")
        combo = orca_walk.introduced("Jednotka Z", "editable combo box")
        for text, heard in (("Převeď push button.", True),       # Orca 43
                            ("Převeď button.", True),            # Orca 48
                            ("Převeď button", True),             # Orca 51
                            ("Převeď", False),
                            ("Převeď toggle button", False),
                            ("Převede hodnotu ze zvolené jednotky na cílovou.", False)):
            with self.subTest(text=text):
                self.assertEqual(button(text), heard)
        for text, heard in (("Jednotka Z editable combo box.", True),
                            ("Jednotka Z [vyberte] editable combo box [vyberte]", True),
                            ("Jednotka Z [vyberte] editable combo box", True),
                            ("Jednotka Z text", False),
                            ("Jednotka Do editable combo box.", False)):
            with self.subTest(text=text):
                self.assertEqual(combo(text), heard)


if __name__ == "__main__":
    unittest.main()
