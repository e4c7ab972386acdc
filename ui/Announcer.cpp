// SPDX-License-Identifier: GPL-3.0-or-later
#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QLatin1StringView>
#include <QWidget>

namespace tramelo::ui {
namespace {

// The announcer as assistive technology sees it: a notification named with
// the text, inside the announcer's window, with no children.
class AnnouncementAccessible final : public QAccessibleObject {
public:
    explicit AnnouncementAccessible(Announcer& announcer) : QAccessibleObject(&announcer) {}

    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Notification; }

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? announcer().text() : QString();
    }

    [[nodiscard]] QAccessible::State state() const override { return {}; }

    [[nodiscard]] QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(announcer().parent());
    }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override {
        return -1;
    }

private:
    [[nodiscard]] Announcer& announcer() const { return *static_cast<Announcer*>(object()); }
};

// Qt asks its factories for an object's interface when assistive technology
// first reads the object; this one answers for announcers alone.
QAccessibleInterface* createAccessible(const QString& className, QObject* object) {
    if (className == QLatin1StringView(Announcer::staticMetaObject.className())) {
        auto* announcer = qobject_cast<Announcer*>(object);
        return announcer != nullptr ? new AnnouncementAccessible(*announcer) : nullptr;
    }
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget& window) : QObject(&window), active_(QAccessible::isActive()) {
    // Installed once, however many announcers there are.
    QAccessible::removeFactory(&createAccessible);
    QAccessible::installFactory(&createAccessible);
    QAccessible::installActivationObserver(this);
}

Announcer::~Announcer() {
    QAccessible::removeActivationObserver(this);
}

void Announcer::announce(const QString& text) {
    text_ = text;
    if (!active_) {
        return;
    }
    // Orca 43 speaks a notification each time it is shown (AT-SPI's
    // "showing" state set); a changed name, a text or value change, or the
    // alert role are not spoken unless they belong to the focused control.
    // Qt 6.8: QAccessibleAnnouncementEvent announcement(parent(), text).
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    sender_(&shown);
}

} // namespace tramelo::ui
