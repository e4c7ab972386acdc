// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of the main window, read through Qt's
// accessibility interfaces as the Linux bridge reads them: line edits whose
// text is one run of attributes, an announcement of every result and of a
// category chosen, and names for the unit lists.
#include "Announcer.h"
#include "Application.h"
#include "Unit1.h"

#include "../ui/modal_box_watcher.h"
#include "core_texts.h"
#include "recording_presenter.h"
#include "window_support.h"

#include "tramelo/convert_command.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <memory>
#include <utility>
#include <vector>

namespace {

using tramelo::test::requireChild;

// One event as the bridge would have sent it: its type, and the role and
// name of the object it is about, read when it was sent; for an announcement
// event, the text it carries in place of the name.
struct SentEvent {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
};

std::vector<SentEvent>& sentEvents() {
    static std::vector<SentEvent> events;
    return events;
}

void recordEvent(QAccessibleEvent* event) {
    QAccessibleInterface* about = event->accessibleInterface();
    SentEvent sent{event->type(), about != nullptr ? about->role() : QAccessible::NoRole,
                   about != nullptr ? about->text(QAccessible::Name) : QString()};
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        sent.name = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
    }
#endif
    sentEvents().push_back(sent);
}

// The texts announced since the events were last cleared, in order: the
// names of notifications shown, the texts of announcement events.
QStringList announcements() {
    QStringList texts;
    for (const SentEvent& event : sentEvents()) {
        const bool shownNotification =
            event.type == QAccessible::ObjectShow && event.role == QAccessible::Notification;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        const bool announced = event.type == QAccessible::Announcement;
#else
        const bool announced = false;
#endif
        if (shownNotification || announced) {
            texts.append(event.name);
        }
    }
    return texts;
}

QAccessibleTextInterface* textInterface(QObject* object) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
    return interface != nullptr ? interface->textInterface() : nullptr;
}

} // namespace

class ScreenReaderTest : public QObject, private tramelo::test::MainWindowHarness {
    Q_OBJECT

private:
    RecordingPresenter presenter_;

    // Types the conversion into the window and leaves the focus on the
    // button.
    void enterConversion(const QString& value, const QString& source, const QString& target) {
        edtZ()->setText(value);
        CBoxZ()->setEditText(source);
        CBoxDo()->setEditText(target);
        btnProved()->setFocus(Qt::TabFocusReason);
    }

private slots:
    void init() {
        window_ = std::make_unique<TfrmHlavni>();
        // What would go to the bridge is recorded instead.
        auto* announcer = window_->findChild<tramelo::ui::Announcer*>();
        QVERIFY(announcer != nullptr);
        announcer->setSender(&recordEvent);
        tramelo::ui::Application::running()->setMessagePresenter(&presenter_);
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // A screen reader starts listening, as Qt tells the window.
        QAccessible::setActive(true);
        sentEvents().clear();
    }

    void cleanup() {
        window_.reset();
        QAccessible::setActive(false);
        tramelo::ui::Application::running()->setMessagePresenter(nullptr);
    }

    // Every offset of a line edit's text lies in one run of attributes that
    // spans the whole text, as screen readers split text at the runs' ends.
    void lineEditsReportOneAttributeRun_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("input box, one character") << "edtZ"
                                                  << "1";
        QTest::newRow("input box, not a number") << "edtZ"
                                                 << "abc";
        QTest::newRow("input box, empty") << "edtZ"
                                          << "";
        QTest::newRow("result box") << "edtDo"
                                    << " 0.86897624190";
        QTest::newRow("result box, scientific") << "edtDo"
                                                << " 3.2808398950 E+03";
        QTest::newRow("source list") << "CBoxZ"
                                     << "mile";
        QTest::newRow("target list") << "CBoxDo"
                                     << "n mile";
    }

    void lineEditsReportOneAttributeRun() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QWidget* widget = requireChild<QWidget>(*window_, control);
        auto* lineEdit = qobject_cast<QLineEdit*>(widget);
        if (auto* list = qobject_cast<QComboBox*>(widget); list != nullptr) {
            lineEdit = list->lineEdit();
        }
        QVERIFY(lineEdit != nullptr);
        lineEdit->setText(text);
        QAccessibleTextInterface* reading = textInterface(lineEdit);
        QVERIFY(reading != nullptr);
        const int length = static_cast<int>(text.size());
        QCOMPARE(reading->characterCount(), length);
        QCOMPARE(reading->text(0, length), text);
        // Offsets 0 to the end, the end included (where the caret may be).
        for (int offset = 0; offset <= length; ++offset) {
            int start = -5;
            int end = -5;
            reading->attributes(offset, &start, &end);
            QCOMPARE(std::pair(start, end), std::pair(0, length));
        }
        // Offsets outside the text have no run.
        int start = -5;
        int end = -5;
        reading->attributes(length + 1, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(-1, -1));
    }

    // The new reading keeps what AT-SPI read before: role, name,
    // description, states, the text's lines and the caret.
    void lineEditsAreReadAsBefore() {
        edtZ()->setText(QStringLiteral("12,5 a"));
        edtZ()->setCursorPosition(2);
        QAccessibleInterface* input = QAccessible::queryAccessibleInterface(edtZ());
        QCOMPARE(input->role(), QAccessible::EditableText);
        QCOMPARE(input->text(QAccessible::Name), QStringLiteral("Z:"));
        QCOMPARE(input->text(QAccessible::Description), QStringLiteral("Hodnota k převodu"));
        QCOMPARE(input->text(QAccessible::Value), QStringLiteral("12,5 a"));
        QVERIFY(input->state().editable);
        QVERIFY(!input->state().readOnly);
        QVERIFY(input->state().focusable);
        QAccessibleTextInterface* reading = input->textInterface();
        QCOMPARE(reading->cursorPosition(), 2);
        int start = 0;
        int end = 0;
        QCOMPARE(reading->textAtOffset(1, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("12,5 a"));
        QCOMPARE(std::pair(start, end), std::pair(0, 6));
        QCOMPARE(reading->textAtOffset(1, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral("12,5"));
        QVERIFY(input->editableTextInterface() != nullptr);

        QAccessibleInterface* result = QAccessible::queryAccessibleInterface(edtDo());
        QCOMPARE(result->text(QAccessible::Name), QStringLiteral("Do:"));
        QVERIFY(result->state().readOnly);
        QVERIFY(result->state().editable);
    }

    // Assistive technology types into the input box and the lists as before,
    // but can't change the read-only result box.
    void onlyEditableBoxesAreChangedThroughTheirInterface() {
        QAccessibleEditableTextInterface* input =
            QAccessible::queryAccessibleInterface(edtZ())->editableTextInterface();
        input->replaceText(0, 0, QStringLiteral("15"));
        input->insertText(2, QStringLiteral(",5"));
        input->deleteText(0, 1);
        QCOMPARE(edtZ()->text(), QStringLiteral("5,5"));

        edtDo()->setText(QStringLiteral(" 1.00000000000"));
        QAccessibleInterface* result = QAccessible::queryAccessibleInterface(edtDo());
        result->editableTextInterface()->replaceText(0, 14, QStringLiteral("x"));
        result->setText(QAccessible::Value, QStringLiteral("x"));
        QCOMPARE(edtDo()->text(), QStringLiteral(" 1.00000000000"));
    }

    // Each press of the button that gives a result announces it with its
    // unit, however pressed, even when it equals the last one; the focus
    // stays on the button.
    void everyResultIsAnnounced_data() {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("result");
        QTest::newRow("point") << "."
                               << "Výsledek: 0.86897624190 n mile";
        QTest::newRow("comma") << ","
                               << "Výsledek: 0,86897624190 n mile";
    }

    void everyResultIsAnnounced() {
        QFETCH(QString, separator);
        QFETCH(QString, result);
        const QByteArray text = separator.toUtf8();
        const tramelo::DecimalSeparator decimalSeparator =
            tramelo::DecimalSeparator::fromText(text.toStdString());
        window_->setDecimalSeparatorSource([decimalSeparator] { return decimalSeparator; });
        enterConversion(QStringLiteral("1"), QStringLiteral("mile"), QStringLiteral("n mile"));
        QTest::mouseClick(btnProved(), Qt::LeftButton);
        QTest::keyClick(btnProved(), Qt::Key_Space);
        QTest::keyClick(btnProved(), Qt::Key_Return);
        QTest::keyClick(btnProved(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(announcements(), QStringList(4, result));
        QCOMPARE(QApplication::focusWidget(), btnProved());
        QVERIFY(presenter_.information.isEmpty());
    }

    void aChangedResultIsAnnouncedWithItsUnit() {
        enterConversion(QStringLiteral("1"), QStringLiteral("m"), QStringLiteral("ft"));
        btnProved()->click();
        CBoxDo()->setEditText(QStringLiteral("in"));
        btnProved()->click();
        QCOMPARE(announcements(), (QStringList{QStringLiteral("Výsledek: 3.28083989501 ft"),
                                               QStringLiteral("Výsledek: 39.37007874016 in")}));
    }

    // A message is shown in its box, which the screen reader reads itself;
    // nothing is announced besides.
    void messagesAreNotAnnounced() {
        enterConversion(QString(), QStringLiteral("m"), QStringLiteral("ft"));
        btnProved()->click();
        enterConversion(QStringLiteral("1"), QStringLiteral("[vyberte]"), QStringLiteral("ft"));
        btnProved()->click();
        QCOMPARE(presenter_.information.size(), 2);
        QCOMPARE(announcements(), QStringList());
    }

    // Both boxes' text is a label that can't take the focus and has no
    // relation to a control, as screen readers look for a box's text: they
    // read such labels with the box, and skip a focusable one, expecting it
    // to be read when it gets the focus.
    void aBoxTextIsReadWithTheBox_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::newRow("information box") << "" << tramelo::test::fromUtf8(tramelo::kMessageNoValue);
        QTest::newRow("error box")
            << "abc"
            << tramelo::test::fromUtf8(tramelo::test::readingFault("abc")) + QStringLiteral(".");
    }

    void aBoxTextIsReadWithTheBox() {
        QFETCH(QString, input);
        QFETCH(QString, text);
        tramelo::ui::Application::running()->setMessagePresenter(nullptr);
        ModalBoxWatcher watcher;
        bool inspected = false;
        watcher.inspect = [&](QMessageBox& box) {
            inspected = true;
            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label != nullptr);
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(label);
            QVERIFY(reading != nullptr);
            QCOMPARE(reading->role(), QAccessible::StaticText);
            QCOMPARE(reading->text(QAccessible::Name), text);
            QVERIFY(!reading->state().focusable);
            QVERIFY(reading->relations().isEmpty());
        };
        enterConversion(input, QStringLiteral("m"), QStringLiteral("ft"));
        QTest::keyClick(btnProved(), Qt::Key_Space);
        QVERIFY(inspected);
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.front().text, text);
    }

    // With no screen reader listening nothing is sent.
    void nothingIsSentWithoutAScreenReader() {
        QAccessible::setActive(false);
        enterConversion(QStringLiteral("1"), QStringLiteral("mile"), QStringLiteral("n mile"));
        btnProved()->click();
        action(u"Obsah1")->trigger();
        QCOMPARE(announcements(), QStringList());
        QCOMPARE(edtDo()->text(), QStringLiteral(" 0.86897624190"));
    }

    // Choosing a category, also the one already chosen, is confirmed with
    // its caption.
    void aChosenCategoryIsConfirmed() {
        for (QAction* item : categoryItems()) {
            item->trigger();
        }
        action(u"Dlka1")->trigger();
        QCOMPARE(announcements(), (QStringList{QStringLiteral("Typ jednotek: Délka"),
                                               QStringLiteral("Typ jednotek: Obsah"),
                                               QStringLiteral("Typ jednotek: Objem"),
                                               QStringLiteral("Typ jednotek: Hmotnost"),
                                               QStringLiteral("Typ jednotek: Teplota"),
                                               QStringLiteral("Typ jednotek: Rychlost"),
                                               QStringLiteral("Typ jednotek: Délka")}));
    }

    // Each unit list is labelled by its name, which a screen reader
    // announces with it; the label is never shown.
    void listsAreLabelledByTheirNames_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("name");
        QTest::newRow("source") << "CBoxZ"
                                << "Jednotka Z";
        QTest::newRow("target") << "CBoxDo"
                                << "Jednotka Do";
    }

    void listsAreLabelledByTheirNames() {
        QFETCH(QString, list);
        QFETCH(QString, name);
        QAccessibleInterface* combo =
            QAccessible::queryAccessibleInterface(requireChild<QComboBox>(*window_, list));
        const auto labels = combo->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QAccessibleInterface* label = labels.front().first;
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Name), name);
        auto* widget = qobject_cast<QLabel*>(label->object());
        QVERIFY(widget != nullptr);
        QVERIFY(!widget->isVisible());
        QVERIFY(label->state().invisible);
    }
};

int main(int argc, char* argv[]) {
    tramelo::ui::Application application(argc, argv);
    ScreenReaderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "screen_reader_test.moc"
