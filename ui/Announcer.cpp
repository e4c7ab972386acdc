// SPDX-License-Identifier: GPL-3.0-or-later
#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QLatin1StringView>
#include <QVersionNumber>
#include <QWidget>
#include <QtGlobal>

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

Announcer::Announcer(QWidget& window)
    : QObject(&window), active_(QAccessible::isActive()),
      way_(announcementEventAvailable() ? Way::AnnouncementEvent : Way::ShownNotification) {
    // Installed once, however many announcers there are.
    QAccessible::removeFactory(&createAccessible);
    QAccessible::installFactory(&createAccessible);
    QAccessible::installActivationObserver(this);
}

Announcer::~Announcer() {
    QAccessible::removeActivationObserver(this);
}

bool Announcer::announcementEventAvailable() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Built with a Qt that has the event; the Qt loaded may still be older
    // when the program runs against another installation than it was built
    // with.
    static const bool available =
        QVersionNumber::fromString(QLatin1StringView(qVersion())) >= QVersionNumber(6, 8);
    return available;
#else
    return false;
#endif
}

void Announcer::announce(const QString& text) {
    text_ = text;
    if (!active_) {
        return;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The event made for this: the bridge passes the text itself on as
    // AT-SPI's announcement of the window, which Orca speaks as it comes,
    // whatever has the focus.
    if (way_ == Way::AnnouncementEvent) {
        QAccessibleAnnouncementEvent announcement(parent(), text);
        sender_(&announcement);
        return;
    }
#endif
    // Without it: Orca speaks a notification each time it is shown (AT-SPI's
    // "showing" state set); a changed name, a text or value change, or the
    // alert role are not spoken unless they belong to the focused control.
    // The same notification is reused, so its new name is told first: Orca
    // keeps the names it has read, and without the change it would speak
    // the first announcement's text again.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    sender_(&renamed);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    sender_(&shown);
}

} // namespace tramelo::ui
