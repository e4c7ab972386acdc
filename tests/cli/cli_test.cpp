// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: one conversion, options, usage errors, help, listing.
#include "run_tool.h"

#include "tramelo/catalogue.h"
#include "tramelo/cli/options.h"
#include "tramelo/version.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string_view>;

struct ConvertCase {
    Args args;
    int code;
    std::string out;
    std::string err;
};

// runTool gives the tool "." as the regional separator.
const ConvertCase kConvertCases[] = {
    // Results, exactly as the result box shows them.
    {{"length", "1", "mile", "n mile"}, 0, " 0.86897624190\n", ""},
    {{"temperature", "0", "K", "°C"}, 0, "- 273.15000000000\n", ""},
    {{"Teplota", "100", "°C", "°F"}, 0, " 212.00000000000\n", ""},
    {{"length", "1", "mile", "in"}, 0, " 6.3360000000 E+04\n", ""},
    // Operands are never options, whatever they begin with.
    {{"speed", "-5", "km/h", "mph"}, 0, "- 3.10685596119\n", ""},
    {{"--", "speed", "-5", "km/h", "mph"}, 0, "- 3.10685596119\n", ""},
    {{"length", "--help", "m", "yd"},
     2,
     "",
     "EConvertError: '--help' is not a valid floating point value\n"},
    // The separator option reads and writes.
    {{"--separator", ",", "length", "1,5", "m", "ft"}, 0, " 4,92125984252\n", ""},
    {{"--separator=,", "length", "1,5", "m", "ft"}, 0, " 4,92125984252\n", ""},
    {{"--separator", ",", "--", "speed", "-1,5", "km/h", "mph"}, 0, "- 0,93205678836\n", ""},
    {{"--separator", ",", "length", "1.5", "m", "ft"},
     2,
     "",
     "EConvertError: '1.5' is not a valid floating point value\n"},
    // Faults: kind, colon, blank, message.
    {{"length", "abc", "m", "[vyberte]"},
     2,
     "",
     "EConvertError: 'abc' is not a valid floating point value\n"},
    {{"length", "1e300", "m", "A"}, 2, "", "EOverflow: Floating point overflow\n"},
    // An input beyond the double's range reads (the extended format holds it)
    // and overflows when stored, on every architecture: an overflow, not an
    // unreadable number.
    {{"length", "2e308", "m", "ft"}, 2, "", "EOverflow: Floating point overflow\n"},
    {{"length", "-1.797693134862315808e308", "m", "m"},
     2,
     "",
     "EOverflow: Floating point overflow\n"},
    {{"length", "1e4932", "m", "ft"}, 2, "", "EOverflow: Floating point overflow\n"},
    // Messages.
    {{"length", "", "m", "yd"}, 1, "", "Nezadali jste žádnou hodnotu.\n"},
    {{"length", "5", "m", "[vyberte]"}, 1, "", "Nevybrali jste jednotky\n"},
    {{"length", "5", "[vyberte]", "yd"}, 1, "", "Nevybrali jste jednotky\n"},
    {{"length", "5", "m", "kg"}, 1, "", "Nevybrali jste jednotky\n"},
};

TEST(CliConvert, PrintsResultMessageOrFaultWithItsExitCode) {
    for (const ConvertCase& c : kConvertCases) {
        SCOPED_TRACE(describe(c.args));
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

struct UsageCase {
    Args args;
    std::string problem;
};

const UsageCase kUsageCases[] = {
    {{}, "expected CATEGORY VALUE FROM TO, got 0 arguments"},
    {{"length", "1", "m"}, "expected CATEGORY VALUE FROM TO, got 3 arguments"},
    {{"length", "1", "m", "yd", "ft"}, "expected CATEGORY VALUE FROM TO, got 5 arguments"},
    {{"lenght", "1", "m", "yd"},
     "unknown category 'lenght' (one of: length area volume mass temperature speed)"},
    {{"délka", "1", "m", "yd"},
     "unknown category 'délka' (one of: length area volume mass temperature speed)"},
    {{"-", "1", "m", "yd"},
     "unknown category '-' (one of: length area volume mass temperature speed)"},
    {{"--verbose", "length", "1", "m", "yd"}, "unknown option '--verbose'"},
    {{"-5", "speed", "km/h", "mph"}, "unknown option '-5'"},
    {{"--separator"}, "--separator needs a value"},
    {{"--separator", "ab", "length", "1", "m", "yd"},
     "the separator must be exactly one character, not 'ab'"},
    {{"--separator=", "length", "1", "m", "yd"},
     "the separator must be exactly one character, not ''"},
    {{"--list", "lenght"},
     "unknown category 'lenght' (one of: length area volume mass temperature speed)"},
    {{"--list", "length", "area"}, "--list takes at most one CATEGORY"},
    {{"--batch", "length"}, "--batch takes no arguments"},
    {{"--list", "--batch"}, "--list and --batch can't be combined"},
    // Separators that would clash with the number grammar.
    {{"--separator", "5", "length", "155", "m", "ft"},
     "the separator must not be a digit, a sign, e, E, a blank, a quote or a control character, "
     "not '5'"},
    {{"--separator=e", "length", "1e5", "m", "ft"},
     "the separator must not be a digit, a sign, e, E, a blank, a quote or a control character, "
     "not 'e'"},
    {{"--separator", "-", "--batch"},
     "the separator must not be a digit, a sign, e, E, a blank, a quote or a control character, "
     "not '-'"},
    {{"--separator", "\n", "length", "1", "m", "ft"},
     "the separator must not be a digit, a sign, e, E, a blank, a quote or a control character, "
     "not '\n'"},
    {{"--separator", "\xC2\xA0", "length", "1", "m", "ft"},
     "the separator must not be a digit, a sign, e, E, a blank, a quote or a control character, "
     "not '\xC2\xA0'"},
    // Texts in another character set than UTF-8 (here ISO 8859-2).
    {{"D\xE9lka", "1", "m", "yd"},
     "argument 'D\xE9lka' is not UTF-8 text: tramelo-convert reads and writes UTF-8 only, "
     "whatever the locale's character set"},
    {{"temperature", "1",
      "\xB0"
      "C",
      "K"},
     "argument '\xB0"
     "C' is not UTF-8 text: tramelo-convert reads and writes UTF-8 only, "
     "whatever the locale's character set"},
    {{"--list", "Rychlost\xFF"},
     "argument 'Rychlost\xFF' is not UTF-8 text: tramelo-convert reads and writes UTF-8 only, "
     "whatever the locale's character set"},
};

TEST(CliUsage, BadCommandLineExits64WithAHint) {
    for (const UsageCase& c : kUsageCases) {
        SCOPED_TRACE(describe(c.args));
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.code, 64);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("tramelo-convert: " + c.problem + "\n")) << run.err;
        EXPECT_NE(run.err.find("Usage: tramelo-convert [--separator C] CATEGORY VALUE FROM TO"),
                  std::string::npos);
        EXPECT_NE(run.err.find("--help"), std::string::npos);
    }
}

TEST(CliUsage, HelpGoesToStandardOutput) {
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"--separator", ",", "--help"}}) {
        SCOPED_TRACE(describe(args));
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(
            run.out.starts_with("Usage: tramelo-convert [--separator C] CATEGORY VALUE FROM TO\n"))
            << run.out;
        for (std::string_view word : {"--list", "--batch", "--separator", "[vyberte]", "Délka"}) {
            EXPECT_NE(run.out.find(word), std::string::npos) << word;
        }
        // The categories as the README names them: keys, then captions, in menu order.
        EXPECT_NE(run.out.find("\n\nCATEGORY  length, area, volume, mass, temperature, speed, or "
                               "the Czech menu\n"
                               "          caption (Délka, Obsah, Objem, Hmotnost, Teplota, "
                               "Rychlost)\nVALUE     "),
                  std::string::npos)
            << run.out;
    }
}

// The help's sentence on the exit status names every exit code of the tool.
TEST(CliUsage, HelpNamesEveryExitCode) {
    const ToolRun run = runTool({"--help"});
    const std::size_t start = run.out.find("Exit status: ");
    ASSERT_NE(start, std::string::npos) << run.out;
    const std::string sentence = run.out.substr(start, run.out.find('.', start) - start);
    for (const int code : tramelo::cli::kExitCodes) {
        const std::string number = std::to_string(code) + " ";
        EXPECT_TRUE(sentence.find(" " + number) != std::string::npos ||
                    sentence.find("\n" + number) != std::string::npos)
            << code << " in " << sentence;
    }
}

// "tramelo-convert 1.0": the name and the release of the build, as coreutils'
// programs print theirs; later options and operands don't matter.
TEST(CliUsage, VersionGoesToStandardOutput) {
    const std::string expected = "tramelo-convert " + std::string(tramelo::kVersion) + "\n";
    for (const Args& args : {Args{"--version"}, Args{"--separator", ",", "--version"},
                             Args{"--version", "length", "1", "m", "ft"}}) {
        SCOPED_TRACE(describe(args));
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
    // VALUE, FROM and TO are never options, this one included.
    const ToolRun operand = runTool({"length", "--version", "m", "ft"});
    EXPECT_EQ(operand.code, 2);
    EXPECT_EQ(operand.out, "");
}

// Whatever can't be written is reported, never an exit status of 0.
TEST(CliOutput, WriteFailureExits74WithAMessage) {
    const Args cases[] = {{"length", "1", "m", "ft"},
                          {"--list"},
                          {"--list", "length"},
                          {"--help"},
                          {"-h"},
                          {"--version"}};
    for (const Args& args : cases) {
        SCOPED_TRACE(describe(args));
        std::istringstream in;
        std::ostream out(nullptr); // every write fails
        std::ostringstream err;
        EXPECT_EQ(tramelo::cli::runCli(args, in, out, err, {}), 74);
        EXPECT_EQ(err.str(), "tramelo-convert: can't write the output\n");
    }
}

TEST(CliList, ListsCategoriesAndUnitsInListOrder) {
    const std::pair<Args, std::string> cases[] = {
        {{"--list"},
         "length\tDélka\narea\tObsah\nvolume\tObjem\nmass\tHmotnost\n"
         "temperature\tTeplota\nspeed\tRychlost\n"},
        {{"--list", "length"}, "m\nyd\nft\nin\nmile\nn mile\nA\nversta\n"},
        {{"--list", "Rychlost"}, "km/h\nm/s\nmph\n"},
        {{"--list", "--", "temperature"}, "°C\n°F\nK\n"},
    };
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(describe(args));
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
}

// Every name the listing prints is one the converter takes, under the key and
// under the caption alike.
TEST(CliList, ListedUnitsConvert) {
    for (const tramelo::CategoryInfo& info : tramelo::categories()) {
        const ToolRun byKey = runTool({"--list", info.key});
        const ToolRun byCaption = runTool({"--list", info.caption});
        ASSERT_EQ(byKey.code, 0);
        EXPECT_EQ(byKey.out, byCaption.out);

        std::istringstream lines(byKey.out);
        std::size_t count = 0;
        for (std::string unit; std::getline(lines, unit); ++count) {
            SCOPED_TRACE(std::string(info.key) + " " + unit);
            const ToolRun run = runTool({info.caption, "1", unit, unit});
            EXPECT_EQ(run.code, 0);
            EXPECT_EQ(run.out, " 1.00000000000\n");
        }
        EXPECT_EQ(count, info.units.size());
    }
}

} // namespace
