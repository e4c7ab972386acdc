// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers need of the windows beyond Qt's own accessibility:
// line edits whose text is read whole and names for the unit lists (the
// announcer, Announcer.h, brings its own interface). While no screen reader
// runs, none of the accessible interfaces is made (Qt makes them when
// assistive technology asks) and nothing is sent.
#pragma once

class QString;
class QWidget;

namespace tramelo::ui {

// Installs the program's accessibility factory (for line edits) so that it
// is asked before Qt's own, which the application object installs when it is
// made: call it after that and before the controls are made. Calling it
// again keeps it first.
void installAccessibility();

// Gives control a label that screen readers announce it by, and that nobody
// sees: a hidden label beside it whose buddy it is. For an editable combo
// box, which Qt on Linux names with its current text.
void labelForScreenReaders(QWidget& control, const QString& name);

} // namespace tramelo::ui
