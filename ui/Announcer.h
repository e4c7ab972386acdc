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
// before. All of it is here, in one place, its accessible interface and the
// factory that makes it for Qt included, so that the announcement event of a
// later Qt (QAccessibleAnnouncementEvent, Qt 6.8) can take its place.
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

private:
    // Qt tells its activation observers when assistive technology starts and
    // stops listening.
    void accessibilityActiveChanged(bool active) override { active_ = active; }

    QString text_;
    bool active_;
    Sender sender_ = &QAccessible::updateAccessibility;
};

} // namespace tramelo::ui
