// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessibility.h"

#include "AccessibleLineEdit.h"

#include <QAccessible>
#include <QLabel>
#include <QLatin1StringView>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace tramelo::ui {
namespace {

// Qt asks for an interface with the names of the object's class and then of
// its base classes, most derived first; the first factory that answers
// makes it.
QAccessibleInterface* createAccessible(const QString& className, QObject* object) {
    if (className != QLatin1StringView("QLineEdit")) {
        return nullptr;
    }
    auto* lineEdit = qobject_cast<QLineEdit*>(object);
    // A spin box's line edit is read through its spin box, as Qt does.
    if (lineEdit != nullptr && lineEdit->objectName() != QLatin1StringView("qt_spinbox_lineedit")) {
        return new LineEditAccessible(*lineEdit);
    }
    return nullptr;
}

} // namespace

void installAccessibility() {
    // The factory installed last is asked first: the application object
    // installs Qt's own for the widgets when it is made.
    QAccessible::removeFactory(&createAccessible);
    QAccessible::installFactory(&createAccessible);
}

void labelForScreenReaders(QWidget& control, const QString& name) {
    // Qt relates a label to its buddy when both have the same parent.
    auto* label = new QLabel(name, control.parentWidget());
    label->setBuddy(&control);
    label->hide();
}

} // namespace tramelo::ui
