#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Uses the desktop program through AT-SPI alone, as assistive technology
does: where no keyboard or mouse can be sent (a Wayland session without a
seat), texts are set and buttons and menu items pressed through the
accessibility interfaces.

Usage: a11y_drive.py convert INPUT SOURCE TARGET
       a11y_drive.py quit

convert writes INPUT into the input box "Z:" and SOURCE and TARGET into the
unit lists' edit fields "Jednotka Z" and "Jednotka Do", then presses
"Převeď". quit chooses Soubor > Konec. Exit code 0 when done, 1 when a
control could not be found or used.
"""

import sys
import time

import pyatspi

from a11y_tree import TEXT_ROLES, find_application, walk


def find_main_window():
    """The main window's frame, once the program has registered it."""
    for _ in range(100):
        for child in find_application() or []:
            if child.getRole() == pyatspi.ROLE_FRAME and child.name.startswith("Tramelo 1.0"):
                return child
        time.sleep(0.2)
    return None


def the_one(nodes, what):
    if len(nodes) != 1:
        raise LookupError("expected one %s, found %d" % (what, len(nodes)))
    return nodes[0]


def press(node, what):
    """Runs the node's press action (Qt names it "Press")."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise LookupError("%s has no Press action, only %s" % (what, names))
    if not action.doAction(names.index("Press")):
        raise RuntimeError("%s did not take the Press action" % what)
    print("ok: pressed %s" % what)


def convert(window, value, source, target):
    nodes = list(walk(window))
    for name, text in (("Z:", value), ("Jednotka Z", source), ("Jednotka Do", target)):
        field = the_one([n for n in nodes if n.getRole() in TEXT_ROLES and n.name == name],
                        "text named '%s'" % name)
        if not field.queryEditableText().setTextContents(text):
            raise RuntimeError("'%s' did not take the text '%s'" % (name, text))
        shown = field.queryText().getText(0, -1)
        if shown != text:
            raise RuntimeError("'%s' shows '%s' after setting '%s'" % (name, shown, text))
        print("ok: '%s' holds '%s'" % (name, text))
    button = the_one([n for n in nodes
                      if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Převeď"],
                     "button 'Převeď'")
    press(button, "the button 'Převeď'")


def quit_program(window):
    nodes = list(walk(window))
    items = [n for n in nodes if n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name == "Konec"
             and n.parent is not None and n.parent.name == "Soubor"]
    press(the_one(items, "menu item 'Konec' under 'Soubor'"), "Soubor > Konec")


def main():
    if len(sys.argv) < 2 or sys.argv[1] not in ("convert", "quit") or \
            (sys.argv[1] == "convert" and len(sys.argv) != 5):
        print(__doc__, file=sys.stderr)
        return 2
    window = find_main_window()
    if window is None:
        print("FAIL: the program's main window is not on the accessibility bus")
        return 1
    try:
        if sys.argv[1] == "convert":
            convert(window, *sys.argv[2:5])
        else:
            quit_program(window)
    except (LookupError, RuntimeError, NotImplementedError) as problem:
        print("FAIL: %s" % problem)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
