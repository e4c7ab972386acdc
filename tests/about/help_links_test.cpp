// SPDX-License-Identifier: GPL-3.0-or-later
// What the help and author links ask the desktop to open, and which help page
// that is.
#include "HelpLinks.h"
#include "Oprogramu.h"
#include "qt_printers.h"
#include "recording_presenter.h"
#include "url_recorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using tramelo::ui::authorPageUrl;
using tramelo::ui::helpPageUrl;
using tramelo::ui::helpPageUrlFor;

const QUrl kAuthorPage(QStringLiteral("http://tramelo.example.org"));

QUrl ownHelpPage() {
    return QUrl::fromLocalFile(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/Help.html"));
}

void writeFile(const QString& path, const QByteArray& content) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(widget, button, {}, QPoint(3, 3));
    QTest::mouseRelease(widget, button, {}, QPoint(3, 3));
}

TEST(HelpLinks, TheAuthorPageIsAFixedAddress) {
    EXPECT_EQ(authorPageUrl(), kAuthorPage);
}

TEST(HelpLinks, TheHelpPageIsTheProgramsOwnCopy) {
    const QUrl url = helpPageUrl();
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.scheme(), QStringLiteral("file"));
    EXPECT_EQ(url, ownHelpPage());
    EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
}

TEST(HelpLinks, AHelpPageInTheCurrentDirectoryIsNeverTheOneOpened) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    writeFile(elsewhere.filePath(QStringLiteral("Help.html")), "<p>not ours</p>");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));

    UrlRecorder recorder;
    RecordingPresenter messages;
    tramelo::ui::openHelpPage(messages);
    const QUrl resolved = helpPageUrl();
    ASSERT_TRUE(QDir::setCurrent(previous));

    ASSERT_EQ(recorder.requests().size(), 1);
    EXPECT_EQ(recorder.requests().front(), ownHelpPage());
    EXPECT_TRUE(messages.information.isEmpty());
    EXPECT_EQ(resolved, ownHelpPage());
    EXPECT_NE(resolved, QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("Help.html"))));
}

// Where the help page is looked for, from the program's folder.
TEST(HelpLinks, HelpPageFoundForBuiltAndInstalledPrograms) {
    const struct {
        const char* name;
        bool nextToProgram;
        bool installed;
        const char* expected; // from the prefix
    } cases[] = {
        {"build tree", true, false, "bin/Help.html"},
        {"installed", false, true, "share/tramelo/Help.html"},
        {"both", true, true, "bin/Help.html"},
        {"missing", false, false, "share/tramelo/Help.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir prefix;
        ASSERT_TRUE(prefix.isValid());
        const QDir root(prefix.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
        if (c.nextToProgram) {
            writeFile(root.filePath(QStringLiteral("bin/Help.html")), "built");
        }
        if (c.installed) {
            writeFile(root.filePath(QStringLiteral("share/tramelo/Help.html")), "installed");
        }
        const QUrl url = helpPageUrlFor(root.filePath(QStringLiteral("bin")));
        EXPECT_EQ(url, QUrl::fromLocalFile(root.filePath(QString::fromLatin1(c.expected))))
            << url.toString().toStdString();
    }
}

// The help page is asked for only when it is there; otherwise the
// information box says it is missing, and nothing else happens.
TEST(HelpLinks, AMissingHelpPageIsToldInTheInformationBoxAndNotOpened) {
    const struct {
        const char* name;
        bool nextToProgram;
        bool installed;
        const char* opened; // from the prefix; nullptr: nothing opened
    } cases[] = {
        {"build tree", true, false, "bin/Help.html"},
        {"installed", false, true, "share/tramelo/Help.html"},
        {"missing", false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir prefix;
        ASSERT_TRUE(prefix.isValid());
        const QDir root(prefix.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
        if (c.nextToProgram) {
            writeFile(root.filePath(QStringLiteral("bin/Help.html")), "built");
        }
        if (c.installed) {
            writeFile(root.filePath(QStringLiteral("share/tramelo/Help.html")), "installed");
        }
        UrlRecorder recorder;
        RecordingPresenter messages;
        tramelo::ui::openHelpPageFrom(root.filePath(QStringLiteral("bin")), messages);
        if (c.opened != nullptr) {
            EXPECT_EQ(recorder.requests(), QList<QUrl>{QUrl::fromLocalFile(
                                               root.filePath(QString::fromLatin1(c.opened)))});
            EXPECT_TRUE(messages.information.isEmpty());
        } else {
            EXPECT_TRUE(recorder.requests().isEmpty());
            EXPECT_EQ(messages.information,
                      QStringList{QStringLiteral("Nápověda není nainstalována (chybí soubor "
                                                 "Help.html).")});
        }
        EXPECT_TRUE(messages.errors.isEmpty());
    }
}

// Every way of opening a page makes one request, for the right page; the
// result of the request is not looked at.
TEST(HelpLinks, EachOpeningActionMakesExactlyOneRequest) {
    TfrmOProgramu window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* label1 = window.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* label2 = window.findChild<QLabel*>(QStringLiteral("Label2"));
    auto* label3 = window.findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_TRUE(label1 && label2 && label3);

    const struct {
        const char* name;
        std::function<void()> action;
        QList<QUrl> expected;
    } cases[] = {
        {"help menu",
         [] {
             RecordingPresenter messages;
             tramelo::ui::openHelpPage(messages);
         },
         {ownHelpPage()}},
        {"author page", [] { tramelo::ui::openAuthorPage(); }, {kAuthorPage}},
        {"click on the help link", [&] { click(label1); }, {ownHelpPage()}},
        {"click on the author link", [&] { click(label3); }, {kAuthorPage}},
        {"click on the caption of the author link", [&] { click(label2); }, {}},
        {"right click on a link", [&] { click(label3, Qt::RightButton); }, {}},
        {"double click on the help link",
         [&] {
             click(label1);
             QTest::mousePress(label1, Qt::LeftButton, {}, QPoint(3, 3));
             QTest::mouseDClick(label1, Qt::LeftButton, {}, QPoint(3, 3));
             QTest::mouseRelease(label1, Qt::LeftButton, {}, QPoint(3, 3));
         },
         {ownHelpPage()}},
        {"press on a link, release away from it",
         [&] {
             QTest::mousePress(label3, Qt::LeftButton, {}, QPoint(3, 3));
             QTest::mouseRelease(label3, Qt::LeftButton, {}, QPoint(-20, 40));
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UrlRecorder recorder;
        c.action();
        EXPECT_EQ(recorder.requests(), c.expected);
    }
}

TEST(HelpLinks, TheAuthorLinkOpensTheFixedAddressWhateverItShows) {
    TfrmOProgramu window;
    window.show();
    auto* label3 = window.findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_NE(label3, nullptr);
    label3->setText(QStringLiteral("jinde.example.net"));
    UrlRecorder recorder;
    click(label3);
    EXPECT_EQ(recorder.requests(), QList<QUrl>{kAuthorPage});
}

} // namespace
