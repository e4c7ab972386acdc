// SPDX-License-Identifier: GPL-3.0-or-later
// How the announcer tells assistive technology: every event it sends, caught
// in place of Qt's update (the offscreen platform has no bridge), with what
// the bridge would read of the object at that moment.
#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QWidget>
#include <QtGlobal>
#include <QtTest/QTest>

#include <vector>

namespace {

using tramelo::ui::Announcer;

struct Sent {
    QAccessible::Event type;
    QObject* object;
    QAccessible::Role role;
    // The object's name as read when the event was sent; for an
    // announcement event, the text it carries.
    QString text;
};

// The events one to a line, to compare and to print when they differ.
QStringList described(const std::vector<Sent>& events) {
    QStringList lines;
    for (const Sent& event : events) {
        lines.append(QStringLiteral("event 0x%1 from %2, role 0x%3: '%4'")
                         .arg(QString::number(event.type, 16),
                              event.object != nullptr
                                  ? QString::fromLatin1(event.object->metaObject()->className())
                                  : QStringLiteral("nothing"),
                              QString::number(event.role, 16), event.text));
    }
    return lines;
}

std::vector<Sent>& sent() {
    static std::vector<Sent> events;
    return events;
}

void record(QAccessibleEvent* event) {
    QAccessibleInterface* about = event->accessibleInterface();
    Sent entry{event->type(), event->object(),
               about != nullptr ? about->role() : QAccessible::NoRole,
               about != nullptr ? about->text(QAccessible::Name) : QString()};
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        entry.text = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
    }
#endif
    sent().push_back(entry);
}

const QString kFirst = QStringLiteral("Výsledek: 0.86897624190 n mile");
const QString kSecond = QStringLiteral("Výsledek: 1.73795248380 n mile");
const QString kCategory = QStringLiteral("Typ jednotek: Obsah");

} // namespace

class AnnouncerTest : public QObject {
    Q_OBJECT

private:
    QWidget* window_ = nullptr;
    Announcer* announcer_ = nullptr;

    void announceAll() {
        for (const QString& text : {kFirst, kSecond, kCategory, kCategory}) {
            announcer_->announce(text);
        }
    }

private slots:
    void init() {
        window_ = new QWidget;
        window_->setWindowTitle(QStringLiteral("Tramelo"));
        announcer_ = new Announcer(*window_);
        announcer_->setSender(&record);
        // A screen reader starts listening, as Qt tells the announcer.
        QAccessible::setActive(true);
        sent().clear();
    }

    void cleanup() {
        QAccessible::setActive(false);
        delete window_;
        window_ = nullptr;
        announcer_ = nullptr;
    }

    // The notification is reused for every text: each time its name change
    // is told first, already with the new text, then it is shown; a text
    // said again is sent again.
    void theNotificationIsRenamedBeforeItIsShown() {
        announcer_->setWay(Announcer::Way::ShownNotification);
        QCOMPARE(announcer_->way(), Announcer::Way::ShownNotification);
        announceAll();
        std::vector<Sent> expected;
        for (const QString& text : {kFirst, kSecond, kCategory, kCategory}) {
            expected.push_back(
                {QAccessible::NameChanged, announcer_, QAccessible::Notification, text});
            expected.push_back(
                {QAccessible::ObjectShow, announcer_, QAccessible::Notification, text});
        }
        QCOMPARE(described(sent()), described(expected));
        // The notification belongs to the window, as the screen reader
        // finds it in the tree.
        QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer_);
        QVERIFY(notification != nullptr);
        QCOMPARE(notification->parent(), QAccessible::queryAccessibleInterface(window_));
        QCOMPARE(notification->childCount(), 0);
    }

    // Where Qt has the announcement event, each text goes out in one, from
    // the window, and nothing else is sent.
    void theAnnouncementEventCarriesEachText() {
        if (!Announcer::announcementEventAvailable()) {
            QSKIP("this Qt has no announcement event");
        }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        announcer_->setWay(Announcer::Way::AnnouncementEvent);
        announceAll();
        const QAccessible::Role windowRole = QAccessible::queryAccessibleInterface(window_)->role();
        std::vector<Sent> expected;
        for (const QString& text : {kFirst, kSecond, kCategory, kCategory}) {
            expected.push_back({QAccessible::Announcement, window_, windowRole, text});
        }
        QCOMPARE(described(sent()), described(expected));
#endif
    }

    // A new announcer uses the announcement event exactly where the Qt it
    // was built with has it (the tests run with that Qt); elsewhere it can't
    // be chosen.
    void theAnnouncementEventIsTheDefaultWhereQtHasIt() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QVERIFY(Announcer::announcementEventAvailable());
        QCOMPARE(announcer_->way(), Announcer::Way::AnnouncementEvent);
        announcer_->announce(kFirst);
        QCOMPARE(sent().size(), std::size_t{1});
        QCOMPARE(sent().front().type, QAccessible::Announcement);
#else
        QVERIFY(!Announcer::announcementEventAvailable());
        QCOMPARE(announcer_->way(), Announcer::Way::ShownNotification);
        announcer_->setWay(Announcer::Way::AnnouncementEvent);
        QCOMPARE(announcer_->way(), Announcer::Way::ShownNotification);
        announcer_->announce(kFirst);
        QCOMPARE(sent().size(), std::size_t{2});
        QCOMPARE(sent().back().type, QAccessible::ObjectShow);
#endif
    }

    // While no screen reader listens nothing is sent either way, but the
    // text is kept; once one listens again, announcements go out.
    void nothingIsSentWhileNoScreenReaderListens_data() {
        QTest::addColumn<Announcer::Way>("way");
        QTest::newRow("notification") << Announcer::Way::ShownNotification;
        if (Announcer::announcementEventAvailable()) {
            QTest::newRow("announcement event") << Announcer::Way::AnnouncementEvent;
        }
    }

    void nothingIsSentWhileNoScreenReaderListens() {
        QFETCH(Announcer::Way, way);
        announcer_->setWay(way);
        QAccessible::setActive(false);
        announcer_->announce(kFirst);
        QCOMPARE(sent().size(), std::size_t{0});
        QCOMPARE(announcer_->text(), kFirst);
        QAccessible::setActive(true);
        announcer_->announce(kSecond);
        QVERIFY(!sent().empty());
        QCOMPARE(sent().back().text, kSecond);
    }
};

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    AnnouncerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "announcer_test.moc"
