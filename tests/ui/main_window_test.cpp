// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven through its controls, as a person would: keys typed
// into the focused control, the button clicked, menu items chosen.
#include "Application.h"
#include "HelpLinks.h"
#include "Oprogramu.h"
#include "Unit1.h"

#include "core_texts.h"
#include "modal_box_watcher.h"
#include "recording_presenter.h"
#include "try_wait.h"
#include "url_recorder.h"
#include "window_support.h"

#include "tramelo/catalogue.h"
#include "tramelo/convert_command.h"
#include "tramelo/errors.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QUrl>
#include <QWindow>
#include <QtTest/QTest>

#include <memory>

namespace {

using tramelo::test::focusedControl;
using tramelo::test::fromUtf8;
using tramelo::test::itemTexts;
using tramelo::test::requireChild;
using tramelo::test::unitNames;

const QString kPlaceholder = fromUtf8(tramelo::kPlaceholder);
const QString kNoValue = fromUtf8(tramelo::kMessageNoValue);
const QString kNoUnits = fromUtf8(tramelo::kMessageNoUnits);

// A fault's message as the error box shows it: the core's message, and a
// full stop after its last letter or quote.
QString shownFault(const std::string& message) {
    return fromUtf8(message) + u'.';
}

// The error box's text for an input that does not read as a number.
QString notANumber(const QString& input) {
    return shownFault(tramelo::test::readingFault(input.toStdString()));
}

const QString kOverflow = shownFault(tramelo::test::overflowFault());
const tramelo::DecimalSeparator kFullStop = tramelo::DecimalSeparator::fromText(".");

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

void type(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Whether a widget has reported the maximised state since it was watched.
class MaximisedWatcher final : public QObject {
public:
    explicit MaximisedWatcher(QWidget& widget) : QObject(&widget) {
        widget.installEventFilter(this);
    }

    [[nodiscard]] bool seen() const noexcept { return seen_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange &&
            static_cast<QWidget*>(watched)->windowState().testFlag(Qt::WindowMaximized)) {
            seen_ = true;
        }
        return false;
    }

private:
    bool seen_ = false;
};

// An object whose event handler lets a fault out.
class ThrowingObject final : public QObject {
protected:
    bool event(QEvent* /*event*/) override { throw tramelo::EOverflow(); }
};

} // namespace

Q_DECLARE_METATYPE(tramelo::Category)

class MainWindowTest : public QObject, private tramelo::test::MainWindowHarness {
    Q_OBJECT

private:
    RecordingPresenter presenter_;

    // Shows the window, makes it active and waits until it is.
    void showActive() {
        window_->show();
        activate();
    }

    // Makes the window active again, as the window system does when a box
    // over it closes.
    void activate() {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    // Types into a list as a person would: Tab moves the focus there and
    // selects its text, the typed keys replace it.
    static void typeIntoList(QComboBox* list, const QString& text) {
        list->setFocus(Qt::TabFocusReason);
        list->lineEdit()->selectAll();
        type(text);
    }

    // Fills the three inputs by typing and clicks the button.
    void convert(const QString& input, const QString& source, const QString& target) {
        edtZ()->setFocus(Qt::TabFocusReason);
        edtZ()->selectAll();
        type(input);
        typeIntoList(CBoxZ(), source);
        typeIntoList(CBoxDo(), target);
        click(btnProved());
    }

private slots:
    void init() {
        presenter_.information.clear();
        presenter_.errors.clear();
        window_ = std::make_unique<TfrmHlavni>();
        window_->setDecimalSeparatorSource([] { return kFullStop; });
        tramelo::ui::Application::running()->setMessagePresenter(&presenter_);
        showActive();
    }

    void cleanup() {
        window_.reset();
        tramelo::ui::Application::running()->setMessagePresenter(nullptr);
    }

    void startState() {
        QCOMPARE(window_->windowTitle(),
                 QStringLiteral("Tramelo 1.0      --- Tramelo developers --- TD --- 2004 ---"));
        QVERIFY(action(QStringLiteral("Dlka1"))->isChecked());
        QCOMPARE(window_->currentCategory(), tramelo::Category::Length);
        for (QComboBox* list : {CBoxZ(), CBoxDo()}) {
            QCOMPARE(itemTexts(*list), unitNames(tramelo::Category::Length));
            QCOMPARE(list->currentText(), kPlaceholder);
            QCOMPARE(list->currentIndex(), -1);
            QVERIFY(list->isEditable());
            QCOMPARE(list->insertPolicy(), QComboBox::NoInsert);
            QCOMPARE(list->maxVisibleItems(), 8);
        }
        QCOMPARE(focusedControl(), edtZ());
        QVERIFY(edtZ()->text().isEmpty());
        QVERIFY(edtDo()->text().isEmpty());
        QVERIFY(!edtDo()->isEnabled());
        QVERIFY(edtDo()->isReadOnly());
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(edtDo()->palette().color(group, QPalette::Base), QColor(255, 251, 240));
        }
        QVERIFY(edtDo()->font().bold());
        QCOMPARE(edtDo()->font().pixelSize(), 11);
        QCOMPARE(edtZ()->font().pixelSize(), 11);
        QCOMPARE(requireChild<QLabel>(*window_, "lblZ")->font().pixelSize(), 13);
        QVERIFY(requireChild<QLabel>(*window_, "lblDo")->font().bold());
        QVERIFY(!btnProved()->autoDefault());
        QVERIFY(!btnProved()->isDefault());
        QCOMPARE(edtZ()->accessibleDescription(), QStringLiteral("Hodnota k převodu"));
        QCOMPARE(edtDo()->accessibleDescription(), QStringLiteral("Výsledek převodu"));
        QCOMPARE(CBoxDo()->accessibleName(), QStringLiteral("Jednotka Do"));
    }

    void windowFrame() {
        QCOMPARE(window_->pos(), QPoint(224, 167));
        QCOMPARE(window_->centralWidget()->size(), QSize(495, 108));
        QCOMPARE(window_->centralWidget()->y(), window_->menuBar()->height());
        QCOMPARE(window_->menuBar()->objectName(), QStringLiteral("MainMenu1"));
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
        const Qt::WindowFlags flags = window_->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window_->palette().color(QPalette::Window),
                 QApplication::palette().color(QPalette::Window));
    }

    // However a maximise request comes, the fixed window ends up as it was:
    // not maximised, at the same place, of the same size.
    void maximiseRequest_data() {
        QTest::addColumn<int>("request");
        QTest::newRow("the window's own state") << 0;
        QTest::newRow("shown maximised") << 1;
        // As Qt's own title bar on Wayland asks, and as the window system
        // reports a maximised window.
        QTest::newRow("the platform window's state") << 2;
    }

    void maximiseRequest() {
        QFETCH(int, request);
        const QRect frame = window_->frameGeometry();
        const QRect client = window_->geometry();
        MaximisedWatcher watcher(*window_);
        switch (request) {
        case 0:
            window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
            break;
        case 1:
            window_->showMaximized();
            break;
        default:
            QVERIFY(window_->windowHandle() != nullptr);
            window_->windowHandle()->setWindowStates(Qt::WindowMaximized);
            break;
        }
        // The request reached the window, and then it was undone.
        TRAMELO_TRY_VERIFY(watcher.seen(), 5000);
        TRAMELO_TRY_VERIFY(!window_->windowState().testFlag(Qt::WindowMaximized), 5000);
        TRAMELO_TRY_VERIFY(!window_->windowHandle()->windowStates().testFlag(Qt::WindowMaximized),
                           5000);
        QVERIFY(window_->isVisible());
        QCOMPARE(window_->frameGeometry(), frame);
        QCOMPARE(window_->geometry(), client);
        QCOMPARE(window_->pos(), QPoint(224, 167));
    }

    void controlGeometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("edtZ") << "edtZ" << QRect(8, 32, 129, 21);
        QTest::newRow("edtDo") << "edtDo" << QRect(264, 32, 129, 21);
        QTest::newRow("CBoxZ") << "CBoxZ" << QRect(144, 32, 81, 21);
        QTest::newRow("CBoxDo") << "CBoxDo" << QRect(400, 32, 81, 21);
        QTest::newRow("btnProved") << "btnProved" << QRect(192, 72, 75, 25);
        // The labels size themselves to their text; their place is fixed.
        QTest::newRow("lblZ") << "lblZ" << QRect(8, 11, -1, -1);
        QTest::newRow("lblDo") << "lblDo" << QRect(264, 11, -1, -1);
    }

    void controlGeometry() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        const auto* control = window_->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->parentWidget(), window_->centralWidget());
        if (geometry.width() < 0) {
            QCOMPARE(control->pos(), geometry.topLeft());
            QCOMPARE(control->size(), control->sizeHint());
        } else {
            QCOMPARE(control->geometry(), geometry);
        }
    }

    void conversion_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("result");
        QTest::newRow("mile to n mile") << "Dlka1"
                                        << "1"
                                        << "mile"
                                        << "n mile"
                                        << " 0.86897624190";
        QTest::newRow("m^3 to l") << "Objem1"
                                  << "1"
                                  << "m^3"
                                  << "l"
                                  << " 1000.00000000000";
        QTest::newRow("mile to m") << "Dlka1"
                                   << "1"
                                   << "mile"
                                   << "m"
                                   << " 1.6093440000 E+03";
        QTest::newRow("negative, °F to °C") << "Teplota1"
                                            << "-40"
                                            << "°F"
                                            << "°C"
                                            << "- 40.00000000000";
    }

    void conversion() {
        QFETCH(QString, category);
        QFETCH(QString, input);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, result);
        action(category)->trigger();
        convert(input, source, target);
        QCOMPARE(CBoxZ()->currentText(), source);
        QCOMPARE(CBoxDo()->currentText(), target);
        QCOMPARE(edtDo()->text(), result);
        QVERIFY(edtDo()->isEnabled());
        QVERIFY(edtDo()->isReadOnly());
        QVERIFY(presenter_.information.isEmpty());
        QVERIFY(presenter_.errors.isEmpty());
    }

    void messages_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("no value") << ""
                                  << "mile"
                                  << "m" << kNoValue;
        QTest::newRow("no units") << "abc" << kPlaceholder << kPlaceholder << kNoUnits;
        QTest::newRow("target not chosen") << "1"
                                           << "m" << kPlaceholder << kNoUnits;
        QTest::newRow("wrong case is no unit") << "1"
                                               << "m"
                                               << "MILE" << kNoUnits;
    }

    void messages() {
        QFETCH(QString, input);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, message);
        convert(input, source, target);
        QCOMPARE(CBoxDo()->currentText(), target);
        QCOMPARE(presenter_.information, QStringList{message});
        QVERIFY(presenter_.errors.isEmpty());
        QVERIFY(edtDo()->text().isEmpty());
        QVERIFY(!edtDo()->isEnabled());
    }

    // The real information box: caption, no icon, one OK button that Enter
    // and Esc both press, centred on the screen.
    void informationBox_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Enter") << Qt::Key_Return;
        QTest::newRow("Esc") << Qt::Key_Escape;
    }

    void informationBox() {
        QFETCH(Qt::Key, key);
        tramelo::ui::Application::running()->setMessagePresenter(nullptr);
        ModalBoxWatcher watcher(key);
        click(btnProved());
        QCOMPARE(watcher.seen.size(), 1);
        const SeenBox& box = watcher.seen.front();
        QCOMPARE(box.title, QStringLiteral("Tramelo"));
        QCOMPARE(box.text, kNoValue);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(box.okIsDefault);
        QVERIFY(box.okIsEscape);
        QVERIFY(!box.okHasIcon);
        QVERIFY2(qAbs(box.okOffsetFromCentre) <= 1,
                 qPrintable(QStringLiteral("OK is %1 px off centre").arg(box.okOffsetFromCentre)));
        QVERIFY(box.okBelowText);
        QVERIFY(box.applicationModal);
        QCOMPARE(box.copied, QStringLiteral("---------------------------\n"
                                            "Tramelo\n"
                                            "---------------------------\n") +
                                 kNoValue +
                                 QStringLiteral("\n"
                                                "---------------------------\n"
                                                "OK   \n"
                                                "---------------------------\n"));
        QVERIFY((box.frame.center() - box.screen.center()).manhattanLength() <= 2);
        // The box is gone and the window answers again.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        activate();
        convert(QStringLiteral("2"), QStringLiteral("m"), QStringLiteral("m"));
        QCOMPARE(edtDo()->text(), QStringLiteral(" 2.00000000000"));
    }

    // A number that can't be read raises a fault in the click handler; the
    // handler hands it to the application, the real error box shows it, the
    // program goes on.
    void faultInErrorBox() {
        tramelo::ui::Application::running()->setMessagePresenter(nullptr);
        ModalBoxWatcher watcher;
        convert(QStringLiteral("abc"), QStringLiteral("m"), kPlaceholder);
        QCOMPARE(watcher.seen.size(), 1);
        const SeenBox& box = watcher.seen.front();
        QCOMPARE(box.title, QStringLiteral("Tramelo"));
        QCOMPARE(box.text, notANumber(QStringLiteral("abc")));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        QVERIFY2(qAbs(box.okOffsetFromCentre) <= 1,
                 qPrintable(QStringLiteral("OK is %1 px off centre").arg(box.okOffsetFromCentre)));
        QVERIFY(box.okBelowText);
        QVERIFY(box.applicationModal);
        QVERIFY((box.frame.center() - box.screen.center()).manhattanLength() <= 2);
        QVERIFY(box.copied.contains(u'\n' + notANumber(QStringLiteral("abc")) + u'\n'));
        QVERIFY(!edtDo()->isEnabled());

        // The window still works: the button again, this time by keyboard.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        activate();
        convert(QStringLiteral("1"), QStringLiteral("mile"), QStringLiteral("n mile"));
        QCOMPARE(edtDo()->text(), QStringLiteral(" 0.86897624190"));
        btnProved()->setFocus(Qt::TabFocusReason);
        edtZ()->setText(QStringLiteral("1e400"));
        press(Qt::Key_Space);
        QCOMPARE(watcher.seen.size(), 2);
        QCOMPARE(watcher.seen.back().text, kOverflow);
        QCOMPARE(edtDo()->text(), QStringLiteral(" 0.86897624190"));
    }

    // When a box closes, the window that was active before is active again
    // and the control that had the focus has it back, without a window
    // system's help; the next key goes there.
    void focusComesBackAfterABox_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("information box, Enter") << "" << Qt::Key_Return << "information";
        QTest::newRow("information box, Esc") << "" << Qt::Key_Escape << "information";
        QTest::newRow("error box, Enter") << "abc" << Qt::Key_Return << "error";
    }

    void focusComesBackAfterABox() {
        QFETCH(QString, input);
        QFETCH(Qt::Key, key);
        QFETCH(QString, shown);
        tramelo::ui::Application::running()->setMessagePresenter(nullptr);
        ModalBoxWatcher watcher(key);
        edtZ()->setText(input);
        CBoxZ()->setEditText(QStringLiteral("m"));
        CBoxDo()->setEditText(QStringLiteral("yd"));
        btnProved()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.front().icon,
                 shown == u"error" ? QMessageBox::Critical : QMessageBox::NoIcon);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        TRAMELO_TRY_COMPARE(QApplication::activeWindow(), window_.get(), 5000);
        QCOMPARE(QApplication::focusWidget(), btnProved());
        edtZ()->setText(QStringLiteral("1"));
        press(Qt::Key_Space);
        QCOMPARE(edtDo()->text(), QStringLiteral(" 1.09361329834"));
    }

    // The error box for a megabyte of pasted text stays a usable box: the
    // message is shortened in the middle, keeping its start and its end.
    void errorBoxShortensALongMessage() {
        tramelo::ui::Application::running()->setMessagePresenter(nullptr);
        const QString pasted = QStringLiteral("x") + QString(1'000'000, u'1');
        QApplication::clipboard()->setText(pasted);
        edtZ()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edtZ()->text().size(), pasted.size());
        ModalBoxWatcher watcher;
        typeIntoList(CBoxZ(), QStringLiteral("m"));
        typeIntoList(CBoxDo(), QStringLiteral("yd"));
        click(btnProved());
        QCOMPARE(watcher.seen.size(), 1);
        const SeenBox& box = watcher.seen.front();
        QVERIFY2(box.text.size() <= 400, qPrintable(QString::number(box.text.size())));
        QVERIFY(box.text.startsWith(QStringLiteral("'x111")));
        // The end of the message after the quoted input, whatever its words.
        const QString ending = notANumber(QStringLiteral("x")).mid(2);
        QVERIFY(box.text.endsWith(QStringLiteral("111") + ending));
        QVERIFY(box.text.contains(QStringLiteral("…")));
        // Qt wraps a run of digits wider than the screen anywhere, at the
        // screen's width: a few lines, the OK button on the screen.
        QVERIFY(box.frame.height() <= box.screen.height() / 2);
        QVERIFY(box.okOnScreen);
        QVERIFY(box.copied.contains(box.text));
        QVERIFY(qAbs(box.okOffsetFromCentre) <= 1);
    }

    // The click handler catches its own fault at its edge: called on its own,
    // with no event delivery around it, it lets nothing out, and the error box
    // shows the fault by the time the call returns.
    void handlerCatchesItsFault() {
        edtZ()->setText(QStringLiteral("abc"));
        CBoxZ()->setEditText(QStringLiteral("m"));
        bool escaped = false;
        try {
            QMetaObject::invokeMethod(window_.get(), "btnProvedClick", Qt::DirectConnection);
        } catch (...) {
            escaped = true;
        }
        QVERIFY(!escaped);
        QCOMPARE(presenter_.errors, QStringList{notANumber(QStringLiteral("abc"))});
        QVERIFY(presenter_.information.isEmpty());
    }

    // A click converts while the button handles it; nothing is left queued.
    void clickConvertsAtOnce() {
        edtZ()->setText(QStringLiteral("1"));
        CBoxZ()->setEditText(QStringLiteral("m"));
        CBoxDo()->setEditText(QStringLiteral("yd"));
        QTest::mouseClick(btnProved(), Qt::LeftButton);
        QCOMPARE(edtDo()->text(), QStringLiteral(" 1.09361329834"));
        edtZ()->setText(QStringLiteral("1e400"));
        QTest::mouseClick(btnProved(), Qt::LeftButton);
        QCOMPARE(presenter_.errors, QStringList{kOverflow});
    }

    // What the command stored before a fault stays stored; the steps after
    // the fault don't run (no result, no message), and the window goes on.
    void faultKeepsWhatWasStored_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("base");
        // 1e300 m is stored as the base value; in angstroms it is beyond the
        // double range.
        QTest::newRow("overflow storing the result") << "A" << kOverflow << 1e300;
        // The number is read before the placeholder is looked at.
        QTest::newRow("unreadable number, target not chosen")
            << kPlaceholder << notANumber(QStringLiteral("1e300x")) << 1609.344;
    }

    void faultKeepsWhatWasStored() {
        QFETCH(QString, target);
        QFETCH(QString, error);
        QFETCH(double, base);
        convert(QStringLiteral("1"), QStringLiteral("mile"), QStringLiteral("m"));
        QCOMPARE(edtDo()->text(), QStringLiteral(" 1.6093440000 E+03"));
        const double result = window_->convertCommand().resultValue();

        convert(target == kPlaceholder ? QStringLiteral("1e300x") : QStringLiteral("1e300"),
                QStringLiteral("m"), target);
        QCOMPARE(presenter_.errors, QStringList{error});
        QVERIFY(presenter_.information.isEmpty());
        QCOMPARE(window_->convertCommand().baseValue(), base);
        QCOMPARE(window_->convertCommand().resultValue(), result);
        QCOMPARE(edtDo()->text(), QStringLiteral(" 1.6093440000 E+03"));
        QVERIFY(edtDo()->isEnabled());

        convert(QStringLiteral("2"), QStringLiteral("m"), QStringLiteral("m"));
        QCOMPARE(edtDo()->text(), QStringLiteral(" 2.00000000000"));
        QCOMPARE(presenter_.errors.size(), 1);
    }

    // A fault that some handler let through is caught by the application's
    // notify() as a last net, and shown the same way.
    void applicationCatchesWhatAHandlerLetThrough() {
        ThrowingObject object;
        QEvent event(QEvent::User);
        QVERIFY(!QCoreApplication::sendEvent(&object, &event));
        QCOMPARE(presenter_.errors, QStringList{kOverflow});
    }

    // A NUL pasted into the input box stays in the error box's text, and the
    // text after it too.
    void faultMessageWithNul() {
        const QString pasted = QStringLiteral("1") + QChar(u'\0') + QStringLiteral("2");
        QApplication::clipboard()->setText(pasted);
        edtZ()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edtZ()->text(), pasted);
        CBoxZ()->setEditText(QStringLiteral("m"));
        CBoxDo()->setEditText(QStringLiteral("yd"));
        click(btnProved());
        QCOMPARE(presenter_.errors, QStringList{notANumber(pasted)});
        QVERIFY(presenter_.errors.front().contains(pasted));
        QVERIFY(!edtDo()->isEnabled());
    }

    // A megabyte of digits, set at once or pasted. The input box keeps all of
    // it (far more than the 32 767 characters QLineEdit keeps by default), and
    // that converts as a whole or fails with the error box; the window goes on.
    void megabyteOfDigits_data() {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("result");
        const QString ones(1'000'000, u'1');
        const QString one = QString(999'999, u'0') + u'1';
        const QString third = QStringLiteral("0.") + QString(999'998, u'3');
        QTest::newRow("ones, set") << false << ones << QString();
        QTest::newRow("ones, pasted") << true << ones << QString();
        QTest::newRow("leading zeros, set") << false << one << QStringLiteral(" 1.09361329834");
        QTest::newRow("leading zeros, pasted") << true << one << QStringLiteral(" 1.09361329834");
        // Not a number either: the digit string, 999998 threes, is beyond the
        // extended range, although the value is not.
        QTest::newRow("a third, pasted") << true << third << QString();
    }

    void megabyteOfDigits() {
        QFETCH(bool, pasted);
        QFETCH(QString, digits);
        QFETCH(QString, result);
        if (pasted) {
            QApplication::clipboard()->setText(digits);
            edtZ()->setFocus(Qt::TabFocusReason);
            press(Qt::Key_V, Qt::ControlModifier);
        } else {
            edtZ()->setText(digits);
        }
        const QString accepted = edtZ()->text();
        QCOMPARE(accepted.size(), digits.size());
        QCOMPARE(accepted, digits);

        CBoxZ()->setEditText(QStringLiteral("m"));
        CBoxDo()->setEditText(QStringLiteral("yd"));
        click(btnProved());
        if (result.isEmpty()) {
            // Beyond the extended range: not a number.
            QCOMPARE(presenter_.errors, QStringList{notANumber(accepted)});
            QVERIFY(!edtDo()->isEnabled());
            QVERIFY(edtDo()->text().isEmpty());
        } else {
            QVERIFY(presenter_.errors.isEmpty());
            QCOMPARE(edtDo()->text(), result);
        }
        QVERIFY(presenter_.information.isEmpty());

        // The window goes on.
        edtZ()->setText(QStringLiteral("1"));
        click(btnProved());
        QCOMPARE(edtDo()->text(), QStringLiteral(" 1.09361329834"));
    }

    void categorySwitch_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<tramelo::Category>("category");
        QTest::newRow("Délka") << "Dlka1" << tramelo::Category::Length;
        QTest::newRow("Obsah") << "Obsah1" << tramelo::Category::Area;
        QTest::newRow("Objem") << "Objem1" << tramelo::Category::Volume;
        QTest::newRow("Hmotnost") << "Hmotnost1" << tramelo::Category::Mass;
        QTest::newRow("Teplota") << "Teplota1" << tramelo::Category::Temperature;
        QTest::newRow("Rychlost") << "Rychlost1" << tramelo::Category::Speed;
    }

    void categorySwitch() {
        QFETCH(QString, item);
        QFETCH(tramelo::Category, category);
        convert(QStringLiteral("1"), QStringLiteral("mile"), QStringLiteral("n mile"));
        QCOMPARE(edtDo()->text(), QStringLiteral(" 0.86897624190"));
        const double base = window_->convertCommand().baseValue();
        const double result = window_->convertCommand().resultValue();
        QCOMPARE(base, 1609.344);

        // Chosen twice: the second time the item is already checked and stays so.
        for (int time = 0; time < 2; ++time) {
            action(item)->trigger();
            QVERIFY(action(item)->isChecked());
            QCOMPARE(action(item)->actionGroup()->checkedAction(), action(item));
            QCOMPARE(window_->currentCategory(), category);
            for (QComboBox* list : {CBoxZ(), CBoxDo()}) {
                QCOMPARE(itemTexts(*list), unitNames(category));
                QCOMPARE(list->currentText(), kPlaceholder);
                QCOMPARE(list->currentIndex(), -1);
            }
            QCOMPARE(edtZ()->text(), QStringLiteral("1"));
            QCOMPARE(edtDo()->text(), QStringLiteral(" 0.86897624190"));
            QVERIFY(edtDo()->isEnabled());
            QCOMPARE(window_->convertCommand().baseValue(), base);
            QCOMPARE(window_->convertCommand().resultValue(), result);
        }
    }

    // The items are radio items of one exclusive group, in catalogue order.
    void categoryItemsAreRadioItems() {
        const QList<QAction*> items = categoryItems();
        QStringList names;
        for (const QAction* item : items) {
            names.append(item->objectName());
        }
        QCOMPARE(names,
                 (QStringList{"Dlka1", "Obsah1", "Objem1", "Hmotnost1", "Teplota1", "Rychlost1"}));
        const QActionGroup* group = items.front()->actionGroup();
        QVERIFY(group != nullptr);
        QCOMPARE(group->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
        QCOMPARE(group->actions(), items);
        for (const QAction* item : items) {
            QVERIFY(item->isCheckable());
            QVERIFY(item->shortcut().isEmpty());
        }
    }

    void tabOrder() {
        // Before the first result the result box is skipped.
        QCOMPARE(focusedControl(), edtZ());
        const QList<QWidget*> before{CBoxZ(), CBoxDo(), btnProved(), edtZ()};
        for (QWidget* next : before) {
            press(Qt::Key_Tab);
            QCOMPARE(focusedControl(), next);
        }

        convert(QStringLiteral("1"), QStringLiteral("m"), QStringLiteral("yd"));
        QVERIFY(edtDo()->isEnabled());
        edtZ()->setFocus(Qt::TabFocusReason);
        const QList<QWidget*> after{edtDo(), CBoxZ(), CBoxDo(), btnProved(), edtZ()};
        for (QWidget* next : after) {
            press(Qt::Key_Tab);
            QCOMPARE(focusedControl(), next);
        }
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedControl(), btnProved());

        // Reached by Tab, the result's text is selected whole, ready to copy.
        edtZ()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        QCOMPARE(edtDo()->selectedText(), edtDo()->text());
        QCOMPARE(edtDo()->text(), QStringLiteral(" 1.09361329834"));
    }

    void accessKeyTexts() {
        const QMenuBar* bar = window_->menuBar();
        QStringList top;
        for (const QAction* item : bar->actions()) {
            top.append(item->text());
        }
        QCOMPARE(top, (QStringList{"&Soubor", "&Typ jednotek", "&Nápověda"}));
        QCOMPARE(requireChild<QMenu>(*window_, "Soubor1")->title(), QStringLiteral("&Soubor"));
        QCOMPARE(action("Konec1")->text(), QStringLiteral("&Konec"));
        QCOMPARE(action("Dlka1")->text(), QStringLiteral("&Délka"));
        QCOMPARE(action("Obsah1")->text(), QStringLiteral("&Obsah"));
        QCOMPARE(action("Objem1")->text(), QStringLiteral("O&bjem"));
        QCOMPARE(action("Hmotnost1")->text(), QStringLiteral("&Hmotnost"));
        QCOMPARE(action("Teplota1")->text(), QStringLiteral("&Teplota"));
        QCOMPARE(action("Rychlost1")->text(), QStringLiteral("&Rychlost"));
        QCOMPARE(action("Npovda2")->text(), QStringLiteral("&Nápověda"));
        QCOMPARE(action("Oaplikaci1")->text(), QStringLiteral("&O aplikaci..."));
        QVERIFY(action("N1")->isSeparator());
    }

    void accessKeys_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<tramelo::Category>("category");
        QTest::newRow("Alt+T, B") << Qt::Key_B << "Objem1" << tramelo::Category::Volume;
        QTest::newRow("Alt+T, O") << Qt::Key_O << "Obsah1" << tramelo::Category::Area;
        QTest::newRow("Alt+T, R") << Qt::Key_R << "Rychlost1" << tramelo::Category::Speed;
    }

    void accessKeys() {
        QFETCH(Qt::Key, key);
        QFETCH(QString, chosen);
        QFETCH(tramelo::Category, category);
        press(Qt::Key_T, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->objectName(), QStringLiteral("ypjednotek1"));
        QTest::keyClick(menu, key);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QVERIFY(action(chosen)->isChecked());
        QVERIFY(!action(QStringLiteral("Dlka1"))->isChecked());
        QCOMPARE(itemTexts(*CBoxZ()), unitNames(category));
        QCOMPARE(itemTexts(*CBoxDo()), unitNames(category));
        QCOMPARE(CBoxZ()->currentText(), kPlaceholder);
    }

    void typingCompletes_data() {
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::newRow("mi completes to mile") << true << "mi"
                                              << "mile"
                                              << "le";
        QTest::newRow("M keeps its case") << true << "M"
                                          << "M"
                                          << "";
        QTest::newRow("n completes to n mile") << true << "n"
                                               << "n mile"
                                               << " mile";
        QTest::newRow("nothing starts so") << false << "m"
                                           << "[vyberte]m"
                                           << "";
    }

    void typingCompletes() {
        QFETCH(bool, selectAll);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        // Tab selects the whole text; a click at its end leaves the caret there.
        press(Qt::Key_Tab);
        QCOMPARE(focusedControl(), CBoxZ());
        QLineEdit* edit = CBoxZ()->lineEdit();
        QCOMPARE(edit->selectedText(), kPlaceholder);
        if (!selectAll) {
            edit->end(false);
        }
        type(typed);
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->selectedText(), selected);

        // Leaving the list keeps the text as typed.
        press(Qt::Key_Tab);
        QCOMPARE(focusedControl(), CBoxDo());
        QCOMPARE(CBoxZ()->currentText(), text);
        QCOMPARE(itemTexts(*CBoxZ()), unitNames(tramelo::Category::Length));
    }

    // The separator comes from the regional settings and is read again each
    // time they change.
    void separatorFollowsSettings() {
        tramelo::DecimalSeparator decimalPoint = kFullStop;
        window_->setDecimalSeparatorSource([&decimalPoint] { return decimalPoint; });
        convert(QStringLiteral("1.5"), QStringLiteral("m"), QStringLiteral("m"));
        QCOMPARE(edtDo()->text(), QStringLiteral(" 1.50000000000"));

        decimalPoint = tramelo::DecimalSeparator::fromText(",");
        QEvent localeChange(QEvent::LocaleChange);
        QApplication::sendEvent(window_.get(), &localeChange);
        QCOMPARE(window_->decimalSeparator().text(), std::string_view(","));
        convert(QStringLiteral("1,5"), QStringLiteral("m"), QStringLiteral("m"));
        QCOMPARE(edtDo()->text(), QStringLiteral(" 1,50000000000"));
        QVERIFY(presenter_.errors.isEmpty());

        decimalPoint = kFullStop;
        QApplication::sendEvent(window_.get(), &localeChange);
        QCOMPARE(window_->decimalSeparator().text(), std::string_view("."));
        convert(QStringLiteral("2.5"), QStringLiteral("m"), QStringLiteral("m"));
        QCOMPARE(edtDo()->text(), QStringLiteral(" 2.50000000000"));
    }

    // Without a source set, the separator is the regional settings' decimal
    // point; the test is run under more than one locale, each time told by
    // TRAMELO_TEST_DECIMAL_POINT which point that locale has.
    void regionalSettings() {
        const QString expected = qEnvironmentVariable("TRAMELO_TEST_DECIMAL_POINT");
        QVERIFY2(expected.size() == 1, "TRAMELO_TEST_DECIMAL_POINT names no decimal point");
        window_ = std::make_unique<TfrmHlavni>();
        showActive();
        // The separator holds its own bytes: keep it alive while its text is read.
        const tramelo::DecimalSeparator separator = window_->decimalSeparator();
        const std::string_view point = separator.text();
        QCOMPARE(QString::fromUtf8(point.data(), static_cast<qsizetype>(point.size())), expected);
        convert(QStringLiteral("1") + expected + QStringLiteral("5"), QStringLiteral("m"),
                QStringLiteral("m"));
        QCOMPARE(edtDo()->text(), QStringLiteral(" 1") + expected + QStringLiteral("50000000000"));
    }

    void enterDoesNotConvert_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Enter in edtZ") << "edtZ" << Qt::Key_Return;
        QTest::newRow("keypad Enter in edtZ") << "edtZ" << Qt::Key_Enter;
        QTest::newRow("Enter in CBoxZ") << "CBoxZ" << Qt::Key_Return;
        QTest::newRow("Enter in CBoxDo") << "CBoxDo" << Qt::Key_Return;
    }

    void enterDoesNotConvert() {
        QFETCH(QString, control);
        QFETCH(Qt::Key, key);
        edtZ()->setText(QStringLiteral("1"));
        CBoxZ()->setEditText(QStringLiteral("m"));
        CBoxDo()->setEditText(QStringLiteral("yd"));
        window_->findChild<QWidget*>(control)->setFocus(Qt::TabFocusReason);
        press(key);
        QVERIFY(edtDo()->text().isEmpty());
        QVERIFY(!edtDo()->isEnabled());
        QVERIFY(presenter_.information.isEmpty());
        QCOMPARE(itemTexts(*CBoxZ()), unitNames(tramelo::Category::Length));
        QCOMPARE(itemTexts(*CBoxDo()), unitNames(tramelo::Category::Length));
        QCOMPARE(CBoxDo()->currentText(), QStringLiteral("yd"));
    }

    // Enter in a unit list leaves what was typed as it is, also while the
    // list completes it: the completed rest stays selected, the typed case
    // stays.
    void enterKeepsTypedText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("G completed to Grain, Enter") << "G" << Qt::Key_Return << "Grain";
        QTest::newRow("G completed to Grain, keypad Enter") << "G" << Qt::Key_Enter << "Grain";
        QTest::newRow("gr completed to grain, Enter") << "gr" << Qt::Key_Return << "grain";
        QTest::newRow("LB, Enter") << "LB" << Qt::Key_Return << "LB";
    }

    void enterKeepsTypedText() {
        QFETCH(QString, typed);
        QFETCH(Qt::Key, key);
        QFETCH(QString, text);
        action("Hmotnost1")->trigger();
        typeIntoList(CBoxDo(), typed);
        QCOMPARE(CBoxDo()->currentText(), text);
        press(key);
        QCOMPARE(CBoxDo()->currentText(), text);
        QCOMPARE(CBoxDo()->lineEdit()->selectedText(), text.mid(typed.size()));
        QCOMPARE(focusedControl(), CBoxDo());
        press(Qt::Key_Tab);
        QCOMPARE(CBoxDo()->currentText(), text);
        QVERIFY(presenter_.information.isEmpty());
    }

    void buttonKeysConvert_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Space") << Qt::Key_Space;
        QTest::newRow("Enter") << Qt::Key_Return;
        QTest::newRow("keypad Enter") << Qt::Key_Enter;
    }

    void buttonKeysConvert() {
        QFETCH(Qt::Key, key);
        edtZ()->setText(QStringLiteral("1"));
        CBoxZ()->setEditText(QStringLiteral("m"));
        CBoxDo()->setEditText(QStringLiteral("yd"));
        btnProved()->setFocus(Qt::TabFocusReason);
        press(key);
        QCOMPARE(edtDo()->text(), QStringLiteral(" 1.09361329834"));
        QVERIFY(edtDo()->isEnabled());
    }

    // No help page lies next to this test program or in ../share/tramelo
    // from it, as with a program installed without one: the help item tells
    // so in the information box and opens nothing. (With the page there, the
    // about window's tests see it opened.)
    void helpItemWithoutHelpPage() {
        QVERIFY2(!QFileInfo::exists(tramelo::ui::helpPageUrl().toLocalFile()),
                 "a help page lies where this test expects none");
        UrlRecorder recorder;
        action(QStringLiteral("Npovda2"))->trigger();
        QVERIFY(recorder.requests().isEmpty());
        QCOMPARE(presenter_.information, QStringList{tramelo::ui::kMessageNoHelp.toString()});
    }

    void aboutItemOpensAboutWindow() {
        action(QStringLiteral("Oaplikaci1"))->trigger();
        QList<TfrmOProgramu*> about;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<TfrmOProgramu*>(window)) {
                about.append(found);
            }
        }
        QCOMPARE(about.size(), 1);
        QVERIFY(about.front()->isVisible());
        QCOMPARE(about.front()->parentWidget(), nullptr);
        delete about.front();
    }

    void konecClosesWindow() {
        QVERIFY(window_->isVisible());
        action(QStringLiteral("Konec1"))->trigger();
        QVERIFY(!window_->isVisible());
    }
};

int main(int argc, char* argv[]) {
    tramelo::ui::Application application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tramelo"));
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
