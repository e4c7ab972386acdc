#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the desktop program's window through AT-SPI, as a screen reader does.

Usage: a11y_probe.py EXPECTED_RESULT

Finds the application "Tramelo" on the accessibility bus, checks that the
controls of its main window are announced with their Czech names, and that the
result box (a text named "Do:") holds EXPECTED_RESULT, read through its Text
interface. Prints one line per check; exit code 0 when all passed, 1 when one
failed.
"""

import sys
import time

import pyatspi

from a11y_tree import APPLICATION, TEXT_ROLES, find_application, walk

def described(node):
    return "%s '%s' (%s)" % (node.getRoleName(), node.name, node.description)


def main():
    expected_result = sys.argv[1]

    # The program registers with the bus a little after its window appears.
    app = None
    for _ in range(100):
        app = find_application()
        if app is not None and app.childCount > 0:
            break
        time.sleep(0.2)
    if app is None:
        desktop = pyatspi.Registry.getDesktop(0)
        names = [a.name for a in desktop if a is not None]
        print("FAIL: no application '%s' on the accessibility bus; there are %s"
              % (APPLICATION, names))
        return 1
    print("ok: the application '%s' is on the accessibility bus" % app.name)

    failures = 0

    def check(condition, message):
        nonlocal failures
        if condition:
            print("ok: " + message)
        else:
            print("FAIL: " + message)
            failures += 1

    frames = [child for child in app if child.getRole() == pyatspi.ROLE_FRAME]
    main_window = next((f for f in frames if f.name.startswith("Tramelo 1.0")), None)
    check(main_window is not None,
          "the main window is a frame named after its title (frames: %s)"
          % [f.name for f in frames])
    if main_window is None:
        return 1

    nodes = list(walk(main_window))

    def find(role_check, name):
        return [n for n in nodes if role_check(n.getRole()) and n.name == name]

    def text_named(name):
        return find(lambda role: role in TEXT_ROLES, name)

    # The input box and the result box are texts named after their captions.
    inputs = text_named("Z:")
    check(len(inputs) == 1 and inputs[0].description == "Hodnota k převodu",
          "the input box is announced as 'Z:', 'Hodnota k převodu': %s"
          % [described(n) for n in inputs])

    results = text_named("Do:")
    check(len(results) == 1, "one text named 'Do:': %s" % [described(n) for n in results])
    if results:
        result = results[0]
        text = result.queryText()
        content = text.getText(0, -1)
        check(content == expected_result,
              "the result box reads '%s' through its Text interface (expected '%s')"
              % (content, expected_result))
        check(result.description == "Výsledek převodu",
              "the result box's description is '%s'" % result.description)

    # Each unit list is a combo box whose edit field carries the list's name;
    # the list itself is announced with what it shows.
    for name, shown in (("Jednotka Z", "mile"), ("Jednotka Do", "n mile")):
        fields = text_named(name)
        in_combo = [f for f in fields
                    if f.parent is not None and f.parent.getRole() == pyatspi.ROLE_COMBO_BOX]
        check(len(in_combo) == 1,
              "the unit list's edit field is announced as '%s': %s"
              % (name, [described(n) for n in fields]))
        if in_combo:
            field_text = in_combo[0].queryText().getText(0, -1)
            check(field_text == shown, "'%s' shows '%s' (expected '%s')"
                  % (name, field_text, shown))

    buttons = find(lambda role: role == pyatspi.ROLE_PUSH_BUTTON, "Převeď")
    check(len(buttons) == 1 and buttons[0].description != "",
          "the button is announced as 'Převeď' with a description: %s"
          % [described(n) for n in buttons])

    menu_bars = find(lambda role: role == pyatspi.ROLE_MENU_BAR, "Hlavní nabídka")
    check(len(menu_bars) == 1, "the menu bar is announced as 'Hlavní nabídka'")
    if menu_bars:
        items = [child.name for child in menu_bars[0]]
        check(items == ["Soubor", "Typ jednotek", "Nápověda"],
              "the menu bar's items are %s" % items)

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
