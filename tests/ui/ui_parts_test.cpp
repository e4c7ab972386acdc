// SPDX-License-Identifier: GPL-3.0-or-later
// The window's small parts on their own: access keys from captions, the
// error box's full stop and the boxes' shortening of long messages.
#include "AccessKeys.h"
#include "MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>

// Checks the access-key and message-box text helpers by comparing their results with exact
// expected strings. Qt Test runs each slot ending in _data first to build a table, then calls the
// slot of the same name once per row, which fetches its input and expected output by column name.
// The menu test has no table: it builds a real menu bar, marks it in one call and reads the
// captions back. The tests share no state, so they don't depend on each other's order.
class UiPartsTest : public QObject {
    Q_OBJECT

private slots:
    void accessKeys_data() {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("menu bar") << QStringList{"Soubor", "Typ jednotek", "Nápověda"}
                                  << QStringList{"&Soubor", "&Typ jednotek", "&Nápověda"};
        // Keys are handed out in list order, first free character first: "Obsah" takes O, so
        // "Objem" has to move on to its b.
        QTest::newRow("Typ jednotek")
            << QStringList{"Délka", "Obsah", "Objem", "Hmotnost", "Teplota", "Rychlost"}
            << QStringList{"&Délka", "&Obsah", "O&bjem", "&Hmotnost", "&Teplota", "&Rychlost"};
        // The empty caption uses up no key but keeps its place in the result, so the entries still
        // line up with the input.
        QTest::newRow("Nápověda, separator skipped")
            << QStringList{"Nápověda", "", "O aplikaci..."}
            << QStringList{"&Nápověda", "", "&O aplikaci..."};
        // Taken keys compare in upper case; "é" is no ASCII letter.
        QTest::newRow("case-blind")
            << QStringList{"abc", "ABD", "éa"} << QStringList{"&abc", "A&BD", "éa"};
        QTest::newRow("accented letter skipped") << QStringList{"éx"} << QStringList{"é&x"};
        // "1 a" stops at 1 and leaves A free for "a1"; "11" finds its only character taken and
        // stays unmarked.
        QTest::newRow("digits count")
            << QStringList{"1 a", "11", "a1"} << QStringList{"&1 a", "11", "&a1"};
        QTest::newRow("no free character")
            << QStringList{"ab", "ba", "...", "a"} << QStringList{"&ab", "&ba", "...", "a"};
        // The doubled ampersand is a literal one in Qt captions; the single one before x marks the
        // key.
        QTest::newRow("literal ampersand") << QStringList{"& x"} << QStringList{"&& &x"};
    }

    void accessKeys() {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, marked);
        QCOMPARE(tramelo::ui::withAccessKeys(captions), marked);
    }

    // Each level is marked on its own: the drop-down may reuse keys of the bar.
    void accessKeysPerLevel() {
        // The bar owns the menus created through it, so the pointers below hold only while it is
        // in scope.
        QMenuBar bar;
        QMenu* file = bar.addMenu(QStringLiteral("Soubor"));
        QAction* end = file->addAction(QStringLiteral("Soubor"));
        file->addSeparator();
        // This action has no text but is not a separator, so it reaches the separate check for
        // empty captions.
        QAction* empty = file->addAction(QString());
        QAction* other = file->addAction(QStringLiteral("Stop"));
        QMenu* sub = file->addMenu(QStringLiteral("Sub"));
        QAction* inner = sub->addAction(QStringLiteral("Sub"));
        QMenu* help = bar.addMenu(QStringLiteral("Soubory"));
        tramelo::ui::assignAccessKeys(bar);
        QCOMPARE(file->title(), QStringLiteral("&Soubor"));
        // S went to the first menu on the bar, so this one falls back to o.
        QCOMPARE(help->title(), QStringLiteral("S&oubory"));
        QCOMPARE(end->text(), QStringLiteral("&Soubor"));
        QCOMPARE(empty->text(), QString());
        QCOMPARE(other->text(), QStringLiteral("S&top"));
        QCOMPARE(sub->title(), QStringLiteral("S&ub"));
        // S is free again here because every submenu starts with an empty set of taken keys.
        QCOMPARE(inner->text(), QStringLiteral("&Sub"));
    }

    void errorText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Out of range"
                                << "Out of range.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("exclamation mark") << "Stop!"
                                          << "Stop!";
        QTest::newRow("blank") << "Stop "
                               << "Stop ";
        QTest::newRow("question mark") << "Why?"
                                       << "Why?.";
        QTest::newRow("colon") << "Reason:"
                               << "Reason:.";
        // The slash (47) comes right after the full stop (46) in character order. In this table,
        // endings up to 46 stay as they are and those above it gain a full stop.
        QTest::newRow("slash") << "a/"
                               << "a/.";
        QTest::newRow("digit") << "Code 7"
                               << "Code 7.";
        QTest::newRow("comma (44)") << "a,"
                                    << "a,";
        QTest::newRow("hyphen (45)") << "a-"
                                     << "a-";
        QTest::newRow("quote") << "'abc' is not a number"
                               << "'abc' is not a number.";
        QTest::newRow("Czech letter") << "Převeď"
                                      << "Převeď.";
        // The last UTF-16 unit here is the second half of a surrogate pair; the full stop must
        // follow the whole pair.
        QTest::newRow("outside the BMP")
            << QString::fromUtf8("x \xF0\x9F\x98\x80") << QString::fromUtf8("x \xF0\x9F\x98\x80.");
    }

    void errorText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(tramelo::ui::errorBoxText(message), shown);
    }

    // A box shows a message of up to 300 characters whole; a longer one keeps
    // 150 characters at each end, never half a surrogate pair.
    void shortenedForBox_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        const QString a150(150, u'a');
        const QString b150(150, u'b');
        QTest::newRow("short") << "Out of range."
                               << "Out of range.";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("300, whole") << QString(300, u'x') << QString(300, u'x');
        // Only the middle x is replaced, so the result is 301 characters long, just like the
        // input.
        QTest::newRow("301, shortened") << a150 + u'x' + b150 << a150 + u'…' + b150;
        QTest::newRow("a megabyte")
            << u'\'' + QString(1'000'000, u'1') + u'\''
            << u'\'' + QString(149, u'1') + u'…' + QString(149, u'1') + u'\'';
        // The emoji fills units 149 and 150 counting from 0, so a cut after 150 units would split
        // it; the head drops to 149.
        QTest::newRow("pair across the head's end")
            << QString(149, u'a') + emoji + QString(400, u'x') + b150
            << QString(149, u'a') + u'…' + b150;
        // The last 150 units would begin with the emoji's second half, so the tail keeps just the
        // 149 b's.
        QTest::newRow("pair across the tail's start")
            << a150 + QString(400, u'x') + emoji + QString(149, u'b')
            << a150 + u'…' + QString(149, u'b');
    }

    void shortenedForBox() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(tramelo::ui::shortenedForBox(message), shown);
    }
};

// Menus are widgets and need a QApplication, which this macro's main() creates when the test is
// built with Qt Widgets.
QTEST_MAIN(UiPartsTest)

#include "ui_parts_test.moc"
