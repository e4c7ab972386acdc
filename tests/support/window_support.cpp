// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_support.h"

#include <QApplication>
#include <QMenu>

namespace tramelo::test {

// The length is passed along because a string_view need not end in a null character.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList unitNames(tramelo::Category category) {
    QStringList names;
    for (const tramelo::Unit& unit : tramelo::categoryInfo(category).units) {
        names.append(fromUtf8(unit.name));
    }
    return names;
}

QStringList itemTexts(const QComboBox& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        texts.append(list.itemText(i));
    }
    return texts;
}

QWidget* focusedControl() {
    QWidget* focus = QApplication::focusWidget();
    // In an editable list the focus widget is the line edit, a child of the combo box, so the
    // parent is returned. With no focus at all the result is null.
    if (focus != nullptr && qobject_cast<QComboBox*>(focus->parentWidget()) != nullptr) {
        return focus->parentWidget();
    }
    return focus;
}

// Separators are left out, so an index into the result counts only real items. window_ must
// already hold a window, as it is dereferenced here.
QList<QAction*> MainWindowHarness::categoryItems() const {
    QList<QAction*> items;
    for (QAction* item : requireChild<QMenu>(*window_, u"ypjednotek1")->actions()) {
        if (!item->isSeparator()) {
            items.append(item);
        }
    }
    return items;
}

} // namespace tramelo::test
