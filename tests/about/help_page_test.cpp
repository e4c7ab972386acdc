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

// The page's units, definitions, messages, captions and access keys are
// checked against the program's tables with the other documents (docs.facts).

TEST(HelpPage, ExplainsTheNumberFormatAndTheButtonsKeys) {
    const QString page = helpPage();
    for (const char* text : {"Oddělovače tisíců", "<kbd>Mezerník</kbd>"}) {
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    }
}

// The results the page shows as examples of the two patterns (eleven
// decimals up to 1000, scientific above, an exponent of as many digits as it
// needs, at least two; "- " ahead of a negative result) are what the program
// writes for the conversions they stand for, with the Czech decimal comma.
TEST(HelpPage, ShowsResultsAsTheProgramWritesThem) {
    const QString page = helpPage().simplified();
    EXPECT_FALSE(page.contains(QStringLiteral("exponentem o dvou číslicích")));
    const struct {
        tramelo::Category category;
        std::string_view input, source, target;
    } examples[] = {{tramelo::Category::Length, "1", "mile", "m"},
                    {tramelo::Category::Length, "1e300", "m", "ft"},
                    {tramelo::Category::Length, "1", "yd", "m"},
                    {tramelo::Category::Length, "1000", "m", "m"},
                    {tramelo::Category::Temperature, "0", "°F", "°C"}};
    for (const auto& example : examples) {
        tramelo::ConvertCommand command;
        const tramelo::ConvertOutcome outcome =
            command.run({example.category, example.input, example.source, example.target,
                         tramelo::DecimalSeparator::fromText(",")});
        ASSERT_EQ(outcome.kind, tramelo::ConvertOutcome::Kind::Result) << example.input;
        EXPECT_TRUE(page.contains(QStringLiteral("<samp>%1</samp>").arg(fromUtf8(outcome.text))))
            << example.input << ' ' << example.source << " -> " << example.target << ": "
            << outcome.text;
    }
}

} // namespace
