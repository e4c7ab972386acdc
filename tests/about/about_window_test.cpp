// SPDX-License-Identifier: GPL-3.0-or-later
// The about window: how it opens and closes, what it shows and how its text
// box and links answer the mouse and the keyboard.
#include "Oprogramu.h"
#include "qt_printers.h"
#include "row_name.h"
#include "window_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tramelo::test::requireChild;

// The text expected in Memo1, compared as a whole in a fresh window, after typing and as the
// payload of a drag. The two blanks after "Autor:" count, and no line break follows the last line.
const QString kMemoText = QStringLiteral("Tramelo 1.0\n"
                                         "Autor:  Tramelo developers\n"
                                         "E-mail: tramelo@example.org\n"
                                         "tramelo.example.org\n"
                                         "Datum: 2.11.2004");

// Runs the deletes that closing a window posted.
void runDeferredDeletes() {
    // A closed window only posts its own deletion, and no event loop runs in a test body to carry
    // it out. Naming the event type makes Qt deliver these deletes at once, so a QPointer checked
    // afterwards tells whether the window was freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The mouse as a person uses it; the events are those the platform sends.
enum class Gesture { Press, Click, DoubleClick, PressMoveRelease, RightClick };

// The point counts in the target's own coordinates. Press leaves the button down; the other
// gestures end with a release.
void perform(QWidget* target, Gesture gesture, QPoint at) {
    switch (gesture) {
    case Gesture::Press:
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        break;
    case Gesture::Click:
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        break;
    case Gesture::DoubleClick: // the second press comes as a press and then a double click
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseDClick(target, Qt::LeftButton, {}, at);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        break;
    case Gesture::PressMoveRelease:
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        // The move covers 60 + 20 = 80 pixels, well past Qt's default drag distance of 10, so code
        // that waits for that distance would start a drag here too.
        QTest::mouseMove(target, at + QPoint(60, 20));
        QTest::mouseRelease(target, Qt::LeftButton, {}, at + QPoint(60, 20));
        break;
    case Gesture::RightClick:
        QTest::mousePress(target, Qt::RightButton, {}, at);
        QTest::mouseRelease(target, Qt::RightButton, {}, at);
        break;
    }
}

// Gives each test one shown window, built directly rather than through showNew. The fixture owns
// it, so tests that close a window belong in ShowNewTest, where closing also deletes.
class AboutWindowTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<TfrmOProgramu>();
        window_->show();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on a
        // window that is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    TfrmOProgramu& window() { return *window_; }

private:
    std::unique_ptr<TfrmOProgramu> window_;
};

// Closes what showNew opened and lets the closes free the windows.
class ShowNewTest : public testing::Test {
protected:
    void TearDown() override {
        for (const QPointer<TfrmOProgramu>& window : opened_) {
            // A window that the test closed and freed itself has left a null pointer here and is
            // skipped.
            if (window) {
                window->close();
            }
        }
        // Run before the next test starts, so that no window of this one is left to take the focus
        // or the activation there.
        runDeferredDeletes();
    }

    // Tests open windows through this method, so that TearDown finds them even when an assertion
    // ends the test early.
    QPointer<TfrmOProgramu> showNew() {
        QPointer<TfrmOProgramu> window = TfrmOProgramu::showNew();
        opened_.push_back(window);
        return window;
    }

private:
    // Watches the windows without owning them: each entry turns null when its window is deleted.
    std::vector<QPointer<TfrmOProgramu>> opened_;
};

TEST_F(ShowNewTest, EachCallOpensANewTopLevelWindowExactlyOverThePreviousOne) {
    // A braced list is evaluated from left to right, so windows[2] is the newest one.
    const std::vector<QPointer<TfrmOProgramu>> windows{showNew(), showNew(), showNew()};

    for (const auto& window : windows) {
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(window->isWindow());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->parent(), nullptr);
        EXPECT_FALSE(window->isModal());
        EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("O aplikaci..."));
        EXPECT_EQ(window->pos(), QPoint(337, 216));
        EXPECT_EQ(window->size(), QSize(250, 175));
        // The frame geometry takes in the window manager's border as well, so this also catches a
        // shift that pos() and size() would miss. The first round compares the front window with
        // itself.
        EXPECT_EQ(window->frameGeometry(), windows.front()->frameGeometry());
    }
    // Equal places and sizes would also result if showNew returned one and the same window three
    // times; these comparisons rule that out.
    EXPECT_NE(windows[0], windows[1]);
    EXPECT_NE(windows[1], windows[2]);
    EXPECT_NE(windows[0], windows[2]);

    // The newest is the active window, with the focus in its text box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows[2]));
    EXPECT_EQ(QApplication::activeWindow(), windows[2].data());
    EXPECT_EQ(QApplication::focusWidget(), requireChild<QPlainTextEdit>(*windows[2], "Memo1"));
}

TEST_F(ShowNewTest, ClosingFreesTheWindowAndTheNextOneStartsAfresh) {
    QPointer<TfrmOProgramu> first = showNew();
    ASSERT_TRUE(first);
    // Moves the window away from its designed place and size, so that a second window which reused
    // the first, or remembered its geometry, would fail the checks below.
    first->resize(400, 300);
    first->move(10, 20);
    ASSERT_TRUE(first->close());
    runDeferredDeletes();
    EXPECT_TRUE(first.isNull());

    QPointer<TfrmOProgramu> second = showNew();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->pos(), QPoint(337, 216));
    EXPECT_EQ(second->size(), QSize(250, 175));
    auto* memo = requireChild<QPlainTextEdit>(*second, "Memo1");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), kMemoText);
}

TEST_F(ShowNewTest, ClosingOneLeavesTheOthersOpen) {
    QPointer<TfrmOProgramu> lower = showNew();
    QPointer<TfrmOProgramu> upper = showNew();
    ASSERT_TRUE(upper->close());
    runDeferredDeletes();
    EXPECT_TRUE(upper.isNull());
    ASSERT_TRUE(lower);
    EXPECT_TRUE(lower->isVisible());
}

// A plain TEST without the fixture, so that no TearDown closes the windows. The checks follow
// directly on exec(), without a call of runDeferredDeletes(): the quit itself must have freed
// both.
TEST(AboutWindowLifetime, WindowsStillOpenWhenTheApplicationQuitsAreFreed) {
    const QPointer<TfrmOProgramu> first = TfrmOProgramu::showNew();
    const QPointer<TfrmOProgramu> second = TfrmOProgramu::showNew();
    // quit() has no effect before the event loop runs, so a timer of 0 ms calls it from inside
    // exec(), which then returns.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST_F(AboutWindowTest, IsASizeableWindowWithMinimizeAndMaximizeButtons) {
    const Qt::WindowFlags flags = window().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    // Limits on both sides of the designed 250 x 175 mean that the window can shrink and grow; a
    // fixed size would set minimum and maximum to the same value.
    EXPECT_LT(window().minimumWidth(), 250);
    EXPECT_GT(window().maximumWidth(), 250);
    EXPECT_LT(window().minimumHeight(), 175);
    EXPECT_GT(window().maximumHeight(), 175);
}

// One widget and the font it must get. The name is the widget's object name, except that
// "TfrmOProgramu" stands for the window itself.
struct FontCase {
    const char* name;
    QString family;
    int pixels;
};

class AboutWindowFonts : public AboutWindowTest, public testing::WithParamInterface<FontCase> {};

TEST_P(AboutWindowFonts, AreTheNearestInstalledFacesAtTheDesignedSizes) {
    const FontCase& c = GetParam();
    // The window is not among its own children, so it needs a case of its own. Comparing with a
    // string_view compares the characters; two plain char pointers would compare addresses.
    const QWidget* widget = c.name == std::string_view("TfrmOProgramu")
                                ? &window()
                                : requireChild<QWidget>(window(), c.name);
    EXPECT_EQ(widget->font().pixelSize(), c.pixels);
    // font() holds what was asked for, while QFontInfo tells which font Qt found for it. The test
    // therefore needs the families in the table installed: with a substitute, the family differs
    // here.
    EXPECT_EQ(QFontInfo(widget->font()).family(), c.family);
    EXPECT_EQ(QFontInfo(widget->font()).pixelSize(), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Controls, AboutWindowFonts,
                         testing::Values(FontCase{"TfrmOProgramu",
                                                  QStringLiteral("Liberation Sans"), 11},
                                         FontCase{"Label1", QStringLiteral("Liberation Sans"), 11},
                                         FontCase{"Label2", QStringLiteral("Liberation Sans"), 11},
                                         FontCase{"Label3", QStringLiteral("Liberation Sans"), 11},
                                         FontCase{"Memo1", QStringLiteral("DejaVu Sans"), 13}),
                         RowName());

// A control's expected geometry, with the position counted from its parent as QWidget::pos() does.
struct PlaceCase {
    const char* name;
    QPoint pos;
    QSize size; // empty: the control sizes itself to its text
};

class AboutWindowPlaces : public AboutWindowTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(AboutWindowPlaces, ControlSitsWhereDesigned) {
    const PlaceCase& c = GetParam();
    const QWidget* widget = requireChild<QWidget>(window(), c.name);
    EXPECT_EQ(widget->pos(), c.pos);
    // The {} in the table makes a default QSize of -1 x -1, which counts as empty; such a control
    // must have exactly its size hint.
    if (c.size.isEmpty()) {
        EXPECT_EQ(widget->size(), widget->sizeHint());
    } else {
        EXPECT_EQ(widget->size(), c.size);
    }
}

// Memo1 covers x 8 to 248 and y 8 to 96, and Panel1 covers x 160 to 240 and y 56 to 96, so they
// overlap and end on the same row. Image2 counts from Panel1, which puts it at (182, 68) in the
// window.
INSTANTIATE_TEST_SUITE_P(Controls, AboutWindowPlaces,
                         testing::Values(PlaceCase{"Memo1", {8, 8}, {241, 89}},
                                         PlaceCase{"Label1", {32, 112}, {}},
                                         PlaceCase{"Label2", {48, 136}, {}},
                                         PlaceCase{"Label3", {80, 152}, {}},
                                         PlaceCase{"Panel1", {160, 56}, {81, 41}},
                                         PlaceCase{"Image2", {22, 12}, {57, 33}}),
                         RowName());

TEST_F(AboutWindowTest, TheLogoSitsInItsPanel) {
    EXPECT_EQ(requireChild<QWidget>(window(), "Image2")->parentWidget(),
              requireChild<QWidget>(window(), "Panel1"));
}

TEST_F(AboutWindowTest, ResizingTheWindowMovesNoControl) {
    // The search is recursive, so it also takes in Image2 inside its panel and the text box's
    // inner widgets. The list is taken once, which keeps its order in step with the saved
    // rectangles.
    const QList<QWidget*> controls = window().findChildren<QWidget*>();
    std::vector<QRect> before;
    for (const QWidget* control : controls) {
        before.push_back(control->geometry());
    }
    // Larger than designed, then smaller, then back to the designed size, each compared with the
    // geometry from before the first resize.
    for (const QSize size : {QSize(500, 400), QSize(120, 90), QSize(250, 175)}) {
        window().resize(size);
        // Lets layout work that the resize has posted run before the comparison; a control moved
        // by it would otherwise go unnoticed.
        QCoreApplication::processEvents();
        for (qsizetype i = 0; i < controls.size(); ++i) {
            EXPECT_EQ(controls[i]->geometry(), before[static_cast<std::size_t>(i)])
                << controls[i]->objectName().toStdString() << " at " << size.width() << "x"
                << size.height();
        }
    }
}

// A label's expected look, with the pointer shape and focus policy that set a link apart from
// plain text.
struct LabelCase {
    const char* name;
    QString text;
    QColor colour;
    bool underlined;
    Qt::CursorShape cursor;
    Qt::FocusPolicy focus;
};

class AboutWindowLabels : public AboutWindowTest, public testing::WithParamInterface<LabelCase> {};

TEST_P(AboutWindowLabels, ShowTheirTextsColoursAndPointers) {
    const LabelCase& c = GetParam();
    auto* label = requireChild<QLabel>(window(), c.name);
    EXPECT_EQ(label->text(), c.text);
    // Qt picks the palette group by whether the window is active, so both are checked: a label
    // must keep its colour when another window becomes active.
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), c.colour);
    EXPECT_EQ(label->palette().color(QPalette::Inactive, QPalette::WindowText), c.colour);
    EXPECT_EQ(label->font().underline(), c.underlined);
    EXPECT_EQ(label->cursor().shape(), c.cursor);
    EXPECT_EQ(label->focusPolicy(), c.focus);

    // Drawn in that colour: the underline, or the strokes of the letters,
    // hold pixels of exactly the label's colour.
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // One pixel is enough, and both loops stop at it. The match is exact, so the blended pixels at
    // the edges of smoothed letters do not count.
    bool found = false;
    for (int y = 0; y < image.height() && !found; ++y) {
        for (int x = 0; x < image.width() && !found; ++x) {
            found = QColor(image.pixel(x, y)) == c.colour;
        }
    }
    EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, AboutWindowLabels,
    testing::Values(LabelCase{"Label1", QStringLiteral("Více informací se dozvíte v nápovědě..."),
                              QColor(0, 0, 255), true, Qt::PointingHandCursor, Qt::TabFocus},
                    LabelCase{"Label2", QStringLiteral("WWW stránky autora programu:"),
                              QColor(0, 0, 0), false, Qt::ArrowCursor, Qt::NoFocus},
                    LabelCase{"Label3", QStringLiteral("tramelo.example.org"), QColor(0, 0, 255),
                              true, Qt::PointingHandCursor, Qt::TabFocus}),
    RowName());

TEST_F(AboutWindowTest, TextBoxIsAFramelessReadOnlyPartOfTheWindow) {
    auto* memo = requireChild<QPlainTextEdit>(window(), "Memo1");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), kMemoText);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(memo->verticalScrollBar()->isVisible());
    EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());

    const QColor ground = window().palette().color(QPalette::Window);
    // The viewport paints the box's background with its Base colour; when that equals the window's
    // own colour, no edge of the box shows.
    EXPECT_EQ(memo->viewport()->palette().color(QPalette::Base), ground);
    // Below the last line the box shows nothing but its background.
    const QImage image = memo->grab().toImage();
    // With the box 89 high this reads row 87 in column 2, below the text and close to the left
    // edge.
    EXPECT_EQ(QColor(image.pixel(2, memo->height() - 2)), ground);
}

// uic reads a colour component that is not a number as 0 without a word, so
// the forms' colours are checked as written.
TEST(AboutWindowDesignData, EveryColourComponentIsANumberFrom0To255) {
    for (const char* form : {"ui/Oprogramu.ui", "ui/Unit1.ui"}) {
        SCOPED_TRACE(form);
        // The forms are read from the source tree, which must therefore be present when the test
        // runs.
        QFile file(QStringLiteral(TRAMELO_SOURCE_DIR "/") + QString::fromLatin1(form));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        int components = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            const QString name = xml.name().toString();
            if (name != u"red" && name != u"green" && name != u"blue") {
                continue;
            }
            // Reads on to the element's end tag, so the loop continues behind it.
            const QString text = xml.readElementText();
            bool isNumber = false;
            // toInt() returns 0 for text that is no number, which would pass the range check; the
            // flag tells a written "0" from such text.
            const int value = text.toInt(&isNumber);
            EXPECT_TRUE(isNumber && value >= 0 && value <= 255)
                << name.toStdString() << " is '" << text.toStdString() << "' at line "
                << xml.lineNumber();
            ++components;
        }
        // atEnd() is also true after a parse error, so without this check a broken form would pass
        // on the part read before the error.
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        if (std::string_view(form) == "ui/Oprogramu.ui") {
            // 3 x 3 x 3 = 27. The exact count also shows that the loop found the colours at all,
            // since with none found the range check would never run.
            EXPECT_EQ(components, 27); // three labels, three colour groups, RGB
        }
    }
}

// The text starts at the box's top-left corner, so the first three lines
// (e-mail address with its descenders included) end above the logo panel that
// covers the box's lower right corner.
TEST_F(AboutWindowTest, TheTextStartsAtTheTopLeftAndItsFirstThreeLinesAreWhole) {
    auto* memo = requireChild<QPlainTextEdit>(window(), "Memo1");
    auto* panel = requireChild<QFrame>(window(), "Panel1");
    // Qt's default document margin is 4 pixels, which would push the text down and to the right.
    EXPECT_LE(memo->document()->documentMargin(), 2.0);
    // Takes a line number from 0 and returns the caret's rectangle at that line's start. Each line
    // of the text is a block of its own. cursorRect() counts from the viewport, so the result is
    // shifted into the box's coordinates.
    const auto lineRect = [memo](int line) {
        QTextCursor cursor(memo->document()->findBlockByNumber(line));
        return memo->cursorRect(cursor).translated(memo->viewport()->pos());
    };
    const QRect first = lineRect(0);
    EXPECT_LE(first.top(), 2);
    EXPECT_LE(first.left(), 2);
    const QRect third = lineRect(2);
    // Makes sure that block 2 is the e-mail line, so that the height check below measures the
    // intended line.
    EXPECT_EQ(QTextCursor(memo->document()->findBlockByNumber(2)).block().text(),
              QStringLiteral("E-mail: tramelo@example.org"));
    // In the box's coordinates the panel starts at 56 - 8 = 48.
    const int panelTop = panel->y() - memo->y();
    // QRect::bottom() is the last row inside the rectangle. The panel's first row is 48, so the
    // line may reach row 47 at most.
    EXPECT_LE(third.bottom(), panelTop - 1)
        << "line 3 spans " << third.top() << " to " << third.bottom();
}

// The keyboard reaches the text box and the two links, nothing else; a
// label takes the focus with Tab only, never with a click.
TEST_F(AboutWindowTest, TheTextBoxAndTheTwoLinksAreTheTabStops) {
    const QStringList stops{QStringLiteral("Memo1"), QStringLiteral("Label1"),
                            QStringLiteral("Label3")};
    // The text box's inner widgets are checked too; as their names are not among the stops, they
    // must not take the focus with Tab.
    for (const QWidget* widget : window().findChildren<QWidget*>()) {
        // Tests the bit instead of comparing the whole policy, since StrongFocus, for one,
        // contains TabFocus along with ClickFocus.
        const bool tabStop = (widget->focusPolicy() & Qt::TabFocus) != 0;
        EXPECT_EQ(tabStop, stops.contains(widget->objectName()))
            << widget->objectName().toStdString();
    }
}

// From the text box, where the window opens with the focus, Tab goes to the
// help link, the author's link and back; Shift+Tab goes the other way.
TEST_F(ShowNewTest, TabGoesFromTheTextBoxToTheLinksInReadingOrder) {
    const QPointer<TfrmOProgramu> window = showNew();
    // Focus follows activation, which the platform grants some time after show(); before that,
    // focusWidget() may still be null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    ASSERT_EQ(QApplication::focusWidget(), requireChild<QPlainTextEdit>(*window, "Memo1"));
    struct Step {
        Qt::KeyboardModifiers modifiers;
        const char* focus;
    };
    // Three steps go once round forwards and three go round backwards, so the wrap at either end
    // is covered: Label3 to Memo1 with Tab, Memo1 to Label3 with Shift+Tab.
    const std::vector<Step> steps{{Qt::NoModifier, "Label1"},    {Qt::NoModifier, "Label3"},
                                  {Qt::NoModifier, "Memo1"},     {Qt::ShiftModifier, "Label3"},
                                  {Qt::ShiftModifier, "Label1"}, {Qt::ShiftModifier, "Memo1"}};
    std::string path;
    for (const Step& step : steps) {
        // The key goes to whichever widget has the focus now, so one wrong step carries over into
        // the next. The path, such as " Tab:Label1 Tab:Label3", shows in a failure where it went
        // astray.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, step.modifiers);
        path += (step.modifiers == Qt::NoModifier ? " Tab:" : " Shift+Tab:") +
                QApplication::focusWidget()->objectName().toStdString();
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), step.focus) << path;
    }
}

// A link that has the keyboard focus shows it, as Enter opens it; without the
// focus it looks as it always did.
TEST_F(ShowNewTest, ALinkWithTheFocusShowsIt) {
    const QPointer<TfrmOProgramu> window = showNew();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    for (const char* name : {"Label1", "Label3"}) {
        auto* link = requireChild<QLabel>(*window, name);
        auto* memo = requireChild<QPlainTextEdit>(*window, "Memo1");
        // Takes the focus off the link first, so that the picture below shows it unfocused.
        memo->setFocus(Qt::TabFocusReason);
        const QImage unfocused = link->grab().toImage();
        link->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(link->hasFocus()) << name;
        EXPECT_TRUE(link->grab().toImage() != unfocused) << name << ": the focus does not show";
        memo->setFocus(Qt::TabFocusReason);
        // The picture must match the first one pixel for pixel once the focus has moved away
        // again.
        EXPECT_TRUE(link->grab().toImage() == unfocused) << name << ": the look stays changed";
    }
}

// Escape closes the window wherever the focus is in it, and frees it; other
// keys, and Escape with a modifier, leave it open.
TEST_F(ShowNewTest, EscapeClosesTheWindow) {
    for (const char* control : {"Memo1", "Label1", "Label3"}) {
        // Each control needs a fresh window, as Escape has closed and freed the one before.
        const QPointer<TfrmOProgramu> window = showNew();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
        auto* focus = requireChild<QWidget>(*window, control);
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus, Qt::Key_Space);
        QTest::keyClick(focus, Qt::Key_Escape, Qt::ShiftModifier);
        // If Space or Shift+Escape had closed the window, this would free it, and the check below
        // would find a null pointer. That check is an ASSERT because focus would then dangle in
        // the lines after it.
        runDeferredDeletes();
        ASSERT_TRUE(window) << control;
        EXPECT_TRUE(window->isVisible()) << control;
        QTest::keyClick(focus, Qt::Key_Escape);
        runDeferredDeletes();
        EXPECT_TRUE(window.isNull()) << control;
    }
}

TEST_F(AboutWindowTest, LogoPanelLiesOverTheTextBoxAndShowsTheLogoUnscaledAndClipped) {
    auto* panel = requireChild<QFrame>(window(), "Panel1");
    auto* image = requireChild<QLabel>(window(), "Image2");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(image, nullptr);
    const QColor ground = window().palette().color(QPalette::Window);

    EXPECT_EQ(panel->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(panel->autoFillBackground());
    EXPECT_EQ(panel->palette().color(QPalette::Window), ground);
    EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);
    // This point lies in the text box as well, and childAt() returns the topmost child. In the
    // panel it is (5, 4), left of the image, which starts at x 22.
    EXPECT_EQ(window().childAt(165, 60), panel); // panel over the text box
    EXPECT_EQ(window().childAt(200, 80), image);

    EXPECT_FALSE(image->hasScaledContents());
    EXPECT_EQ(image->pixmap().size(), QSize(50, 27));
    // The panel (41 high) cuts off the bottom of the image control (12 + 33).
    EXPECT_EQ(image->visibleRegion().boundingRect(), QRect(0, 0, 57, 29));

    // On screen: the logo's own pixels from the image control's top-left
    // corner, the panel's colour around it.
    const QImage logo = QImage(QStringLiteral(":/images/logo.jpg"));
    const QImage shown = window().grab().toImage();
    // The image control's top-left corner in the window, (182, 68): the panel's place plus the
    // image's place in it. Using it as a pixel position presumes a device pixel ratio of 1.
    const QPoint origin(160 + 22, 56 + 12);
    // The four corners and the middle of the 50 x 27 logo; a scaled or shifted logo would miss at
    // the corners.
    for (const QPoint p :
         {QPoint(0, 0), QPoint(49, 0), QPoint(0, 26), QPoint(49, 26), QPoint(25, 13)}) {
        EXPECT_EQ(shown.pixel(origin + p), logo.pixel(p)) << p.x() << "," << p.y();
    }
    // Column 52 lies right of the logo's last column, 49, yet inside the 57 wide control. Row 28
    // in the next line lies below the logo's last row, 26, and is the last one that the panel
    // leaves visible.
    EXPECT_EQ(QColor(shown.pixel(origin + QPoint(52, 5))), ground);
    EXPECT_EQ(QColor(shown.pixel(origin + QPoint(5, 28))), ground);
    EXPECT_EQ(QColor(shown.pixel(QPoint(160 + 2, 56 + 2))), ground);
}

TEST_F(AboutWindowTest, TypingNeverChangesTheText) {
    auto* memo = requireChild<QPlainTextEdit>(window(), "Memo1");
    ASSERT_NE(memo, nullptr);
    // Gives Paste something to insert; with an empty clipboard, an unchanged text would prove
    // nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("vloženo"));
    memo->setFocus();

    QTest::keyClicks(memo, QStringLiteral("abc 123"));
    // SelectAll comes just before the last Delete, so that this Delete meets the whole text
    // selected. The keys are sent to the box itself, so the rest still reach it if Tab moves the
    // focus.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Delete),
          QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Tab),
          QKeySequence(QKeySequence::Paste), QKeySequence(QKeySequence::Cut),
          QKeySequence(QKeySequence::Undo), QKeySequence(QKeySequence::SelectAll),
          QKeySequence(Qt::Key_Delete)}) {
        QTest::keySequence(memo, keys);
        EXPECT_EQ(memo->toPlainText(), kMemoText) << keys.toString().toStdString();
    }
}

struct GestureCase {
    const char* name;
    Gesture gesture;
    // How often memoDragStarting must be emitted during the gesture.
    int drags;
};

class AboutWindowGestures : public AboutWindowTest,
                            public testing::WithParamInterface<GestureCase> {};

TEST_P(AboutWindowGestures, ALeftPressOnTheTextDragsItAndPlacesNoCaret) {
    const GestureCase& c = GetParam();
    auto* memo = requireChild<QPlainTextEdit>(window(), "Memo1");
    QStringList payloads;
    QStringList formats;
    // Copies the data out while the signal is being handled, so nothing uses the drag object
    // afterwards. The handler refers to local variables, so the gesture has to take place within
    // this test body.
    QObject::connect(&window(), &TfrmOProgramu::memoDragStarting, [&](QDrag* drag) {
        EXPECT_EQ(drag->source(), memo);
        formats += drag->mimeData()->formats();
        payloads += QString::fromUtf8(
            drag->mimeData()->data(QString::fromLatin1(TfrmOProgramu::kMemoDragMimeType)));
    });
    // On the third line, away from where the caret stands (the start).
    perform(memo->viewport(), c.gesture, QPoint(60, 40));

    // Needed besides the loop below, which checks nothing when no drag has started, as with the
    // right button.
    EXPECT_EQ(payloads.size(), c.drags);
    for (const QString& payload : payloads) {
        EXPECT_EQ(payload, kMemoText);
    }
    // Only this program's own type: no other program takes the drop.
    for (const QString& format : formats) {
        EXPECT_EQ(format, QString::fromLatin1(TfrmOProgramu::kMemoDragMimeType));
    }
    // A text box normally moves its caret to the point of a left press; staying at 0 shows that
    // the press was not handled that way.
    EXPECT_EQ(memo->textCursor().position(), 0);
    EXPECT_FALSE(memo->textCursor().hasSelection());
    EXPECT_EQ(memo->toPlainText(), kMemoText);
}

// The drag belongs to the left press, not to a move or a release: a press alone gives 1, and
// moving afterwards adds none. A double click holds two presses and gives 2, so its double-click
// event adds none either.
INSTANTIATE_TEST_SUITE_P(Mouse, AboutWindowGestures,
                         testing::Values(GestureCase{"press", Gesture::Press, 1},
                                         GestureCase{"click", Gesture::Click, 1},
                                         GestureCase{"double_click", Gesture::DoubleClick, 2},
                                         GestureCase{"press_move_release",
                                                     Gesture::PressMoveRelease, 1},
                                         GestureCase{"right_click", Gesture::RightClick, 0}),
                         RowName());

} // namespace
