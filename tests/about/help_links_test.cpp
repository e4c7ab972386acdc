// SPDX-License-Identifier: GPL-3.0-or-later
// What the help and author links ask the desktop to open, and which help page
// that is.
#include "HelpLinks.h"
#include "Oprogramu.h"
#include "UrlOpener.h"
#include "qt_printers.h"
#include "recording_presenter.h"
#include "row_name.h"
#include "url_recorder.h"
#include "window_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using tramelo::test::requireChild;
using tramelo::ui::authorPageUrl;
using tramelo::ui::helpPageUrl;
using tramelo::ui::helpPageUrlFor;

// The address is written out here instead of being taken from authorPageUrl(), so a change to the
// program's own address shows up as a failed comparison.
const QUrl kAuthorPage(QStringLiteral("http://tramelo.example.org"));

// Needs the application object, since applicationDirPath() is worked out from it; call it from
// within a test, not from a global initialiser. The folder is that of the running test program.
QUrl ownHelpPage() {
    return QUrl::fromLocalFile(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/Help.html"));
}

// Missing parent folders are made first, so "share/tramelo/Help.html" works in an empty prefix. A
// failed ASSERT leaves only this function: the failure is recorded and the caller carries on. The
// file is flushed and closed when it goes out of scope, before the caller looks for it.
void writeFile(const QString& path, const QByteArray& content) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

// Press and release land on the same point, 3 pixels in from the widget's top left corner. A case
// that needs them at different points sends the two events itself.
void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(widget, button, {}, QPoint(3, 3));
    QTest::mouseRelease(widget, button, {}, QPoint(3, 3));
}

// A key pressed while the widget has the focus, as Tab gives it.
void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    widget->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget, key, modifiers);
}

TEST(HelpLinks, TheAuthorPageIsAFixedAddress) {
    EXPECT_EQ(authorPageUrl(), kAuthorPage);
}

TEST(HelpLinks, TheHelpPageIsTheProgramsOwnCopy) {
    const QUrl url = helpPageUrl();
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.scheme(), QStringLiteral("file"));
    EXPECT_EQ(url, ownHelpPage());
    // Holds only if a copy of the page lies next to the test program too, not just next to the
    // real one.
    EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
}

// A decoy page is put in the current directory, which would be found if the page's path were ever
// taken as relative.
TEST(HelpLinks, AHelpPageInTheCurrentDirectoryIsNeverTheOneOpened) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    writeFile(elsewhere.filePath(QStringLiteral("Help.html")), "<p>not ours</p>");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));

    UrlRecorder recorder;
    RecordingPresenter messages;
    tramelo::ui::openHelpPage(messages);
    // Resolved while the decoy's folder is still current; asked after the next line, it would
    // prove nothing.
    const QUrl resolved = helpPageUrl();
    // The current directory belongs to the whole process. It is put back before the checks below,
    // as a failed ASSERT there would end the test and leave later ones in a folder that is about
    // to be deleted.
    ASSERT_TRUE(QDir::setCurrent(previous));

    // Must be an ASSERT, as front() on an empty list is undefined.
    ASSERT_EQ(recorder.requests().size(), 1);
    EXPECT_EQ(recorder.requests().front(), ownHelpPage());
    EXPECT_TRUE(messages.information.isEmpty());
    EXPECT_EQ(resolved, ownHelpPage());
    EXPECT_NE(resolved, QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("Help.html"))));
}

// A temporary installation prefix with the program's folder bin/ and, as a
// case asks, a help page next to the program and an installed one.
class ProgramPrefix {
public:
    ProgramPrefix(bool nextToProgram, bool installed) : root_(prefix_.path()) {
        // EXPECT and not ASSERT, because ASSERT returns from the function with a value expression
        // that a constructor can't have.
        EXPECT_TRUE(prefix_.isValid());
        // Made in every case, so that with no page at all the program's folder still exists and
        // only the page is missing.
        EXPECT_TRUE(root_.mkpath(QStringLiteral("bin")));
        if (nextToProgram) {
            writeFile(root_.filePath(QStringLiteral("bin/Help.html")), "built");
        }
        if (installed) {
            writeFile(root_.filePath(QStringLiteral("share/tramelo/Help.html")), "installed");
        }
    }
    QString programDir() const { return root_.filePath(QStringLiteral("bin")); }
    // Builds the address without looking at the disk, so it also serves for a page that was never
    // written.
    QUrl file(const char* relative) const {
        return QUrl::fromLocalFile(root_.filePath(QString::fromLatin1(relative)));
    }

private:
    // Must stay declared before root_, which is initialised from its path. The folder and all in
    // it are deleted with this object, so a prefix has to outlive the calls that look for its
    // pages.
    QTemporaryDir prefix_;
    QDir root_;
};

// Where the help page is looked for from the program's folder, and what
// opening it does: the page is asked for only when it is there; otherwise the
// information box says it is missing, and nothing else happens.
struct PlaceCase {
    const char* name;
    bool nextToProgram;
    bool installed;
    // Set for the missing case too: an address is still returned then, that of the installed
    // place.
    const char* expected; // from the prefix
    bool opened;          // else the information box tells it is missing
};

class HelpPagePlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(HelpPagePlaces, FoundForBuiltAndInstalledProgramsAndOpenedOnlyWhenThere) {
    const PlaceCase& c = GetParam();
    const ProgramPrefix prefix(c.nextToProgram, c.installed);
    const QUrl url = helpPageUrlFor(prefix.programDir());
    // QUrl compares paths as they are written, so "bin/../share/tramelo/Help.html" would not equal
    // "share/tramelo/Help.html" under the same prefix.
    EXPECT_EQ(url, prefix.file(c.expected)) << url.toString().toStdString();

    UrlRecorder recorder;
    RecordingPresenter messages;
    tramelo::ui::openHelpPageFrom(prefix.programDir(), messages);
    if (c.opened) {
        // Comparing the whole list checks the number of requests as well as the address.
        EXPECT_EQ(recorder.requests(), QList<QUrl>{prefix.file(c.expected)});
        EXPECT_TRUE(messages.information.isEmpty());
    } else {
        EXPECT_TRUE(recorder.requests().isEmpty());
        EXPECT_EQ(messages.information, QStringList{tramelo::ui::kMessageNoHelp.toString()});
    }
    EXPECT_TRUE(messages.errors.isEmpty());
}

// With both pages there, the one next to the program wins; with neither, the address falls through
// to share/tramelo and nothing is opened.
INSTANTIATE_TEST_SUITE_P(
    Layouts, HelpPagePlaces,
    testing::Values(PlaceCase{"build_tree", true, false, "bin/Help.html", true},
                    PlaceCase{"installed", false, true, "share/tramelo/Help.html", true},
                    PlaceCase{"both", true, true, "bin/Help.html", true},
                    PlaceCase{"missing", false, false, "share/tramelo/Help.html", false}),
    RowName());

// The desktop's document openers the next test puts in, and what was
// handed to them.
QList<QUrl>& handedOver() {
    // The openers are plain functions with nowhere to keep state, so they share this list. It
    // lives until the process ends, and each test that uses it has to clear it first.
    static QList<QUrl> urls;
    return urls;
}
bool openerThatTakesIt(const QUrl& url) {
    handedOver().append(url);
    return true;
}
// Notes the address before refusing, so that a refusal can be told from an opener that was never
// called.
bool openerThatRefusesIt(const QUrl& url) {
    handedOver().append(url);
    return false;
}

// The information box's words when the help page can't be shown; every
// other test takes them from these constants.
TEST(HelpLinkTexts, TheInformationBoxSaysWhyNoHelpIsShown) {
    EXPECT_EQ(tramelo::ui::kMessageNoHelp.toString(),
              QString::fromUtf16(u"Nápověda není nainstalována (chybí soubor Help.html)."));
    EXPECT_EQ(tramelo::ui::kMessageHelpNotOpened.toString(),
              QString::fromUtf16(
                  u"Nápovědu nelze otevřít (žádný program neumí otevřít soubor Help.html)."));
}

// When no program takes the help page, the information box says so; when
// the page is missing, only that is said and nothing is handed over.
struct OpenerCase {
    const char* name;
    bool pageThere;
    tramelo::ui::UrlOpener opener;
    // Only a view: the text it points at has to outlive the test run, as the message constants do.
    QStringView message; // empty: no box
};

class HelpPageOpener : public testing::TestWithParam<OpenerCase> {};

TEST_P(HelpPageOpener, APageNoProgramTakesIsToldInTheInformationBox) {
    const OpenerCase& c = GetParam();
    const ProgramPrefix prefix(c.pageThere, false);
    handedOver().clear();
    RecordingPresenter messages;
    // The opener given here takes the place of the default that the two-argument calls use, so no
    // UrlRecorder is needed.
    tramelo::ui::openHelpPageFrom(prefix.programDir(), messages, c.opener);
    EXPECT_EQ(handedOver(),
              c.pageThere ? QList<QUrl>{prefix.file("bin/Help.html")} : QList<QUrl>{});
    EXPECT_EQ(messages.information,
              !c.message.isEmpty() ? QStringList{c.message.toString()} : QStringList{});
    EXPECT_TRUE(messages.errors.isEmpty());
}

// The missing row uses the refusing opener on purpose: were the page handed over without a check,
// the list would not be empty and the message would be kMessageHelpNotOpened.
INSTANTIATE_TEST_SUITE_P(Openers, HelpPageOpener,
                         testing::Values(OpenerCase{"taken", true, &openerThatTakesIt, {}},
                                         OpenerCase{"refused", true, &openerThatRefusesIt,
                                                    tramelo::ui::kMessageHelpNotOpened},
                                         OpenerCase{"missing", false, &openerThatRefusesIt,
                                                    tramelo::ui::kMessageNoHelp}),
                         RowName());

// Every way of opening a page makes one request, for the right page.
enum class Page { None, Help, Author };

struct OpeningCase {
    const char* name;
    std::function<void(const TfrmOProgramu& window)> action;
    Page expected;
};

class OpeningActions : public testing::TestWithParam<OpeningCase> {};

QLabel* label(const TfrmOProgramu& window, const char* name) {
    return requireChild<QLabel>(window, name);
}

TEST_P(OpeningActions, MakeExactlyOneRequest) {
    const OpeningCase& c = GetParam();
    TfrmOProgramu window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Created once the window is up and just before the action, so the requests compared below are
    // those the action made.
    UrlRecorder recorder;
    c.action(window);
    switch (c.expected) {
    case Page::None:
        EXPECT_EQ(recorder.requests(), QList<QUrl>{});
        break;
    case Page::Help:
        EXPECT_EQ(recorder.requests(), QList<QUrl>{ownHelpPage()});
        break;
    case Page::Author:
        EXPECT_EQ(recorder.requests(), QList<QUrl>{kAuthorPage});
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OpeningActions,
    testing::Values(
        OpeningCase{"help_menu",
                    [](const TfrmOProgramu&) {
                        // Not checked here, since this row is about the request alone; the boxes
                        // have their own tests above.
                        RecordingPresenter messages;
                        tramelo::ui::openHelpPage(messages);
                    },
                    Page::Help},
        OpeningCase{"author_page", [](const TfrmOProgramu&) { tramelo::ui::openAuthorPage(); },
                    Page::Author},
        OpeningCase{"click_on_the_help_link",
                    [](const TfrmOProgramu& w) { click(label(w, "Label1")); }, Page::Help},
        OpeningCase{"click_on_the_author_link",
                    [](const TfrmOProgramu& w) { click(label(w, "Label3")); }, Page::Author},
        OpeningCase{"click_on_the_caption_of_the_author_link",
                    [](const TfrmOProgramu& w) { click(label(w, "Label2")); }, Page::None},
        OpeningCase{"right_click_on_a_link",
                    [](const TfrmOProgramu& w) { click(label(w, "Label3"), Qt::RightButton); },
                    Page::None},
        OpeningCase{"double_click_on_the_help_link",
                    [](const TfrmOProgramu& w) {
                        QLabel* link = label(w, "Label1");
                        click(link);
                        // The click above is already a full press and release, enough for one
                        // request; the events of the second click must not add another.
                        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(3, 3));
                        QTest::mouseDClick(link, Qt::LeftButton, {}, QPoint(3, 3));
                        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(3, 3));
                    },
                    Page::Help},
        OpeningCase{"enter_on_the_help_link",
                    [](const TfrmOProgramu& w) { press(label(w, "Label1"), Qt::Key_Return); },
                    Page::Help},
        OpeningCase{"enter_on_the_author_link",
                    [](const TfrmOProgramu& w) { press(label(w, "Label3"), Qt::Key_Return); },
                    Page::Author},
        OpeningCase{"keypad_enter_on_the_author_link",
                    [](const TfrmOProgramu& w) {
                        // The keypad's Enter is a key of its own and arrives with KeypadModifier
                        // set, so a link that accepted Enter only without modifiers would miss it.
                        // Ctrl, in the next row, must still be refused.
                        press(label(w, "Label3"), Qt::Key_Enter, Qt::KeypadModifier);
                    },
                    Page::Author},
        OpeningCase{"ctrl_enter_on_a_link",
                    [](const TfrmOProgramu& w) {
                        press(label(w, "Label1"), Qt::Key_Return, Qt::ControlModifier);
                    },
                    Page::None},
        OpeningCase{"space_on_a_link",
                    [](const TfrmOProgramu& w) { press(label(w, "Label3"), Qt::Key_Space); },
                    Page::None},
        OpeningCase{"enter_in_the_text_box",
                    [](const TfrmOProgramu& w) {
                        // Enter counts only on a link that has the focus, not anywhere in the
                        // window.
                        press(requireChild<QWidget>(w, "Memo1"), Qt::Key_Return);
                    },
                    Page::None},
        OpeningCase{"press_on_a_link_release_away_from_it",
                    [](const TfrmOProgramu& w) {
                        QLabel* link = label(w, "Label3");
                        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(3, 3));
                        // The point is relative to the label, so x = -20 is outside it whatever
                        // its size. The release still goes to the label that got the press, as Qt
                        // does with a held button, so the position has to be checked there.
                        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-20, 40));
                    },
                    Page::None}),
    RowName());

TEST(HelpLinks, TheAuthorLinkOpensTheFixedAddressWhateverItShows) {
    TfrmOProgramu window;
    window.show();
    auto* label3 = window.findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_NE(label3, nullptr);
    // Replaces the shown text with another address, which would be requested if the link were
    // built from its caption.
    label3->setText(QStringLiteral("jinde.example.net"));
    UrlRecorder recorder;
    click(label3);
    EXPECT_EQ(recorder.requests(), QList<QUrl>{kAuthorPage});
}

} // namespace
