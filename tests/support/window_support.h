// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tests share: texts between the core's UTF-8 and Qt, the
// unit lists' contents, and the main window's controls found by their object
// names.
#pragma once

#include "Unit1.h"

#include "tramelo/catalogue.h"

#include <QAction>
#include <QAnyStringView>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>

namespace tramelo::test {

QString fromUtf8(std::string_view text);

// The category's unit names in list order, from the catalogue.
QStringList unitNames(tramelo::Category category);

// The entries of a list, in order.
QStringList itemTexts(const QComboBox& list);

// The control that has the keyboard focus; an editable list's line edit
// counts as the list.
QWidget* focusedControl();

// The child of parent that is a T named name. A test can't go on without
// the controls it drives, so a missing one (a renamed control) stops the
// test program with its name.
template <typename T> T* requireChild(const QObject& parent, QAnyStringView name) {
    T* found = parent.findChild<T*>(name.toString());
    if (found == nullptr) {
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name.toString()));
    }
    return found;
}

// The main window a test drives, with its controls and menu items.
class MainWindowHarness {
protected:
    [[nodiscard]] QLineEdit* edtZ() const { return requireChild<QLineEdit>(*window_, u"edtZ"); }
    [[nodiscard]] QLineEdit* edtDo() const { return requireChild<QLineEdit>(*window_, u"edtDo"); }
    [[nodiscard]] QComboBox* CBoxZ() const { return requireChild<QComboBox>(*window_, u"CBoxZ"); }
    [[nodiscard]] QComboBox* CBoxDo() const { return requireChild<QComboBox>(*window_, u"CBoxDo"); }
    [[nodiscard]] QPushButton* btnProved() const {
        return requireChild<QPushButton>(*window_, u"btnProved");
    }
    [[nodiscard]] QAction* action(QAnyStringView name) const {
        return requireChild<QAction>(*window_, name);
    }
    // The items of the "Typ jednotek" menu, in menu order.
    [[nodiscard]] QList<QAction*> categoryItems() const;

    std::unique_ptr<TfrmHlavni> window_;
};

} // namespace tramelo::test
