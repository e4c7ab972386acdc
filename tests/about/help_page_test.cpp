// SPDX-License-Identifier: GPL-3.0-or-later
// The help page: where the build puts it and what it tells.
#include "window_support.h"

#include "tramelo/catalogue.h"
#include "tramelo/convert_command.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace {

using tramelo::test::fromUtf8;

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

QString helpPage() {
    return QString::fromUtf8(readFile(QStringLiteral(TRAMELO_SOURCE_DIR "/resources/Help.html")));
}

TEST(HelpPage, SitsNextToTheBuiltProgram) {
    const QByteArray source = readFile(QStringLiteral(TRAMELO_SOURCE_DIR "/resources/Help.html"));
    ASSERT_FALSE(source.isEmpty());
    EXPECT_EQ(readFile(QStringLiteral(TRAMELO_BUILT_PROGRAM_DIR "/Help.html")), source);
}

TEST(HelpPage, IsACzechPageThatNeedsNothingFromOutside) {
    const QString page = helpPage();
    EXPECT_TRUE(page.contains(QStringLiteral("<html lang=\"cs\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    for (const QString& outside :
         {QStringLiteral("src="), QStringLiteral("<link"), QStringLiteral("@import"),
          QStringLiteral("url("), QStringLiteral("<script")}) {
        EXPECT_FALSE(page.contains(outside, Qt::CaseInsensitive)) << outside.toStdString();
    }
    // Links only within the page, each to a section that is there.
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    int links = 0;
    for (const QRegularExpressionMatch& match : href.globalMatch(page)) {
        ++links;
        const QString target = match.captured(1);
        ASSERT_TRUE(target.startsWith(u'#')) << target.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("id=\"%1\"").arg(target.mid(1))))
            << target.toStdString();
    }
    EXPECT_GT(links, 0);
}

TEST(HelpPage, ListsEveryCategoryAndUnitByTheNamesTheProgramShows) {
    const QString page = helpPage();
    for (const tramelo::CategoryInfo& category : tramelo::categories()) {
        const QString caption = fromUtf8(category.caption);
        EXPECT_TRUE(page.contains(QStringLiteral(">%1</td>").arg(caption))) << category.caption;
        for (const tramelo::Unit& unit : category.units) {
            EXPECT_TRUE(page.contains(QStringLiteral("<code>%1</code>").arg(fromUtf8(unit.name))))
                << unit.name;
        }
    }
}

TEST(HelpPage, ExplainsTheMessagesFormatsAndKeys) {
    const QString page = helpPage();
    for (const char* text : {
             "Nezadali jste žádnou hodnotu.",
             "Nevybrali jste jednotky",
             "is not a valid floating point value.",
             "Floating point overflow.",
             "<b>Z:</b>",
             "<b>Do:</b>",
             "<b>Převeď</b>",
             "<samp> 1,6093440000 E+03</samp>", // scientific above 1000
             "<samp> 0,91440000000</samp>",     // eleven decimals up to 1000
             "<samp>- 17,77777777778</samp>",   // a negative result
             "<kbd>Alt</kbd>+<kbd>S</kbd>",
             "<kbd>Alt</kbd>+<kbd>T</kbd>",
             "<kbd>Alt</kbd>+<kbd>N</kbd>",
             "Oddělovače tisíců",
             "<kbd>Mezerník</kbd>",
         }) {
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    }
}

// The scientific pattern's exponent has as many digits as it needs, at least
// two: the page's examples are what the program writes.
TEST(HelpPage, TellsTheExponentsDigitsAsTheProgramWritesThem) {
    const QString page = helpPage().simplified();
    EXPECT_FALSE(page.contains(QStringLiteral("exponentem o dvou číslicích")));
    const struct {
        std::string_view input, source, target;
        const char* written;
    } examples[] = {{"1", "mile", "m", " 1,6093440000 E+03"},
                    {"1e300", "m", "ft", " 3,2808398950 E+300"}};
    for (const auto& example : examples) {
        tramelo::ConvertCommand command;
        const tramelo::ConvertOutcome outcome =
            command.run({tramelo::Category::Length, example.input, example.source, example.target,
                         tramelo::DecimalSeparator::fromText(",")});
        EXPECT_EQ(fromUtf8(outcome.text), QString::fromUtf8(example.written));
        EXPECT_TRUE(page.contains(QStringLiteral("<samp>%1</samp>").arg(fromUtf8(outcome.text))))
            << example.written;
    }
}

} // namespace
