// SPDX-License-Identifier: GPL-3.0-or-later
// Says a short text through the screen reader at once, without moving the
// keyboard focus or changing anything on the screen: the result of a
// conversion, the category just chosen.
#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

class QAccessibleEvent;
class QWidget;

namespace tramelo::ui {

// Screen readers speak what happens to the focused control and to
// notifications, nothing else. The announcer is a notification that exists
// for assistive technology alone (no widget, nothing drawn): each
// announcement makes it the text's notification, shown anew, which Orca
// speaks as soon as it hears of it, even when the text is the same as
// before. Where the Qt that runs has the announcement event
// (QAccessibleAnnouncementEvent, Qt 6.8), that is sent instead, and the
// notification is never shown. All of it is here, in one place, its
// accessible interface and the factory that makes it for Qt included.
class Announcer final : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    // An announcer for the window, which owns it.
    explicit Announcer(QWidget& window);
    ~Announcer() override;

    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;
    Announcer(Announcer&&) = delete;
    Announcer& operator=(Announcer&&) = delete;

    // Has the screen reader say text. With no screen reader listening
    // (accessibility not active) nothing is sent and nothing else is done.
    void announce(const QString& text);

    // The text announced last; empty before the first announcement.
    [[nodiscard]] const QString& text() const noexcept { return text_; }

    // Where announcements go: Qt's accessibility update, which the
    // platform's bridge passes on to assistive technology. A test puts its
    // own in (Qt's offscreen platform has no bridge).
    using Sender = void (*)(QAccessibleEvent* event);
    void setSender(Sender send) noexcept { sender_ = send; }

    // How an announcement reaches the screen reader.
    enum class Way {
        // Qt's announcement event, with the text.
        AnnouncementEvent,
        // The notification, renamed with the text and shown.
        ShownNotification,
    };

    // Whether announcements can go out as Qt's announcement event: the
    // program was built with a Qt that has it, and the Qt it runs with has
    // it too.
    [[nodiscard]] static bool announcementEventAvailable();

    // The announcement event where available, else the notification. A test
    // chooses the notification to see it on any Qt; the announcement event
    // can't be chosen where it isn't available (the call then does nothing).
    [[nodiscard]] Way way() const noexcept { return way_; }
    void setWay(Way way) {
        if (way == Way::ShownNotification || announcementEventAvailable()) {
            way_ = way;
        }
    }

private:
    // Qt tells its activation observers when assistive technology starts and
    // stops listening.
    void accessibilityActiveChanged(bool active) override { active_ = active; }

    QString text_;
    bool active_;
    Sender sender_ = &QAccessible::updateAccessibility;
    Way way_;
};

} // namespace tramelo::ui
