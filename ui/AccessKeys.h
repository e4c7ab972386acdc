// SPDX-License-Identifier: GPL-3.0-or-later
// Access keys for the menus, assigned at run time from the captions.
//
// Within one menu level (the menu bar, or one drop-down) the items are taken in
// order; each gets the first character of its caption, read from the left,
// whose upper-case form is an ASCII digit or letter and which no earlier item
// of the same level has taken. An '&' goes in front of that character.
#pragma once

#include <QStringList>

class QWidget;

namespace tramelo::ui {

// The captions of one menu level with their access keys marked. An empty
// caption (a separator) takes nothing and stays empty; a caption with no free
// character stays as it is. An '&' already in a caption is shown literally.
[[nodiscard]] QStringList withAccessKeys(const QStringList& captions);

// Marks the access keys of the items of a menu bar or a menu, then of each
// drop-down or sub-menu of theirs, level by level.
void assignAccessKeys(QWidget& menu);

} // namespace tramelo::ui
