# SPDX-License-Identifier: GPL-3.0-or-later
"""What the AT-SPI scripts share: the program as the accessibility bus names
it, and a walk through its tree of accessibles."""

import pyatspi

APPLICATION = "tramelo"
TEXT_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)


def find_application():
    """The program's application node, or None while it is not registered."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name.lower() == APPLICATION:
            return app
    return None


def walk(node, depth=0):
    """Every accessible below node (node included), depth first."""
    if node is None or depth > 30:
        return
    yield node
    for child in node:
        yield from walk(child, depth + 1)
