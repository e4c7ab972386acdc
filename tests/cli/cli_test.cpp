// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: one conversion, options, usage errors, help, listing.
#include "core_texts.h"
#include "run_tool.h"

#include "tramelo/catalogue.h"
#include "tramelo/cli/options.h"
#include "tramelo/convert_command.h"
#include "tramelo/version.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Args = std::vector<std::string_view>;
using tramelo::test::categoryCaptions;
using tramelo::test::categoryKeys;
using tramelo::test::overflowFault;
using tramelo::test::readingFault;

// A fault as the tool writes it: kind, colon, blank, the core's message.
std::string faultLine(std::string_view kind, const std::string& message) {
    return std::string(kind) + ": " + message + "\n";
}

std::string messageLine(std::string_view message) {
    return std::string(message) + "\n";
}

// The usage lines at the top of --help, up to its first empty line.
std::string usageLines() {
    const std::string help = runTool({"--help"}).out;
    return help.substr(0, help.find("\n\n") + 1);
}

// One command line and everything it must produce. Both streams are compared whole, so a row also
// fixes what stays silent: code 0 rows expect an empty err, the others an empty out. Code 1 stands
// for a message to the user, code 2 for a fault printed with its kind.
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
    {{"length", "--help", "m", "yd"}, 2, "", faultLine("EConvertError", readingFault("--help"))},
    // The separator option reads and writes.
    {{"--separator", ",", "length", "1,5", "m", "ft"}, 0, " 4,92125984252\n", ""},
    {{"--separator=,", "length", "1,5", "m", "ft"}, 0, " 4,92125984252\n", ""},
    {{"--separator", ",", "--", "speed", "-1,5", "km/h", "mph"}, 0, "- 0,93205678836\n", ""},
    {{"--separator", ",", "length", "1.5", "m", "ft"},
     2,
     "",
     faultLine("EConvertError", readingFault("1.5", tramelo::DecimalSeparator::fromText(",")))},
    // Faults: kind, colon, blank, message.
    {{"length", "abc", "m", tramelo::kPlaceholder},
     2,
     "",
     faultLine("EConvertError", readingFault("abc"))},
    {{"length", "1e300", "m", "A"}, 2, "", faultLine("EOverflow", overflowFault())},
    // An input beyond the double's range reads (the extended format holds it)
    // and overflows when stored, on every architecture: an overflow, not an
    // unreadable number.
    {{"length", "2e308", "m", "ft"}, 2, "", faultLine("EOverflow", overflowFault())},
    {{"length", "-1.797693134862315808e308", "m", "m"},
     2,
     "",
     faultLine("EOverflow", overflowFault())},
    {{"length", "1e4932", "m", "ft"}, 2, "", faultLine("EOverflow", overflowFault())},
    // Messages.
    {{"length", "", "m", "yd"}, 1, "", messageLine(tramelo::kMessageNoValue)},
    {{"length", "5", "m", tramelo::kPlaceholder}, 1, "", messageLine(tramelo::kMessageNoUnits)},
    {{"length", "5", tramelo::kPlaceholder, "yd"}, 1, "", messageLine(tramelo::kMessageNoUnits)},
    {{"length", "5", "m", "kg"}, 1, "", messageLine(tramelo::kMessageNoUnits)},
};

// The leading blank or "- " in an expected result is the sign column, and the newline belongs to
// the output. The value follows from the units: 1.5 m is 1.5 / 0.3048 = 4.92125984252 ft, printed
// with a comma when the separator option names one.
TEST(CliConvert, PrintsResultMessageOrFaultWithItsExitCode) {
    for (const ConvertCase& c : kConvertCases) {
        // EXPECT failures don't stop the loop, so the trace is what tells which command line a
        // failure belongs to.
        SCOPED_TRACE(describe(c.args));
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// problem holds only the text that differs from row to row. The test adds the program name before
// it and the newline after it.
struct UsageCase {
    Args args;
    std::string problem;
};

// The problem with a category that is none: the keys of the catalogue.
std::string unknownCategory(std::string_view text) {
    return "unknown category '" + std::string(text) + "' (one of: " + categoryKeys(" ") + ")";
}

const UsageCase kUsageCases[] = {
    {{}, "expected CATEGORY VALUE FROM TO, got 0 arguments"},
    {{"length", "1", "m"}, "expected CATEGORY VALUE FROM TO, got 3 arguments"},
    {{"length", "1", "m", "yd", "ft"}, "expected CATEGORY VALUE FROM TO, got 5 arguments"},
    {{"lenght", "1", "m", "yd"}, unknownCategory("lenght")},
    {{"délka", "1", "m", "yd"}, unknownCategory("délka")},
    {{"-", "1", "m", "yd"}, unknownCategory("-")},
    {{"--verbose", "length", "1", "m", "yd"}, "unknown option '--verbose'"},
    {{"-5", "speed", "km/h", "mph"}, "unknown option '-5'"},
    {{"--separator"}, "--separator needs a value"},
    {{"--separator", "ab", "length", "1", "m", "yd"},
     "the separator must be exactly one character, not 'ab'"},
    {{"--separator=", "length", "1", "m", "yd"},
     "the separator must be exactly one character, not ''"},
    {{"--list", "lenght"}, unknownCategory("lenght")},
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

// The problem, then the usage lines as --help gives them, then the hint.
TEST(CliUsage, BadCommandLineExits64WithAHint) {
    const std::string usage = usageLines();
    ASSERT_FALSE(usage.empty());
    const std::string hint = "Try 'tramelo-convert --help' for more information.\n";
    for (const UsageCase& c : kUsageCases) {
        SCOPED_TRACE(describe(c.args));
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.code, 64);
        EXPECT_EQ(run.out, "");
        std::string expected = "tramelo-convert: ";
        expected += c.problem;
        expected += '\n';
        expected += usage;
        expected += hint;
        EXPECT_EQ(run.err, expected);
    }
}

// The usage lines and the options are the tool's own: they are held here,
// and every other test (the smoke runs, the completions, the documents)
// takes them from --help.
TEST(CliUsage, HelpGoesToStandardOutput) {
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"--separator", ",", "--help"}}) {
        SCOPED_TRACE(describe(args));
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(
            run.out.starts_with("Usage: tramelo-convert [--separator C] CATEGORY VALUE FROM TO\n"
                                "       tramelo-convert --list [CATEGORY]\n"
                                "       tramelo-convert [--separator C] --batch\n\n"))
            << run.out;
        for (std::string_view word : {"--list", "--batch", "--separator"}) {
            EXPECT_NE(run.out.find(word), std::string::npos) << word;
        }
        EXPECT_NE(run.out.find(tramelo::kPlaceholder), std::string::npos);
        // The categories as the README names them: keys, then captions, in menu order.
        EXPECT_NE(run.out.find("\n\nCATEGORY  " + categoryKeys(", ") +
                               ", or the Czech menu\n"
                               "          caption (" +
                               categoryCaptions(", ") + ")\nVALUE     "),
                  std::string::npos)
            << run.out;
    }
}

// The options the help lists, each at the start of its line: a new option
// is added here as it is added to the tool.
TEST(CliUsage, HelpListsEveryOption) {
    const std::string help = runTool({"--help"}).out;
    std::set<std::string> listed;
    std::istringstream lines(help.substr(help.find("\nOptions")));
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("  -")) {
            continue;
        }
        std::istringstream words(line);
        for (std::string word; words >> word && word.starts_with('-');) {
            if (word.ends_with(',')) {
                word.pop_back();
            }
            listed.insert(word);
        }
    }
    EXPECT_EQ(listed, (std::set<std::string>{"--separator", "--list", "--batch", "-h", "--help",
                                             "--version"}));
}

// The help's sentence on the exit status names every exit code of the tool.
TEST(CliUsage, HelpNamesEveryExitCode) {
    const ToolRun run = runTool({"--help"});
    const std::size_t start = run.out.find("Exit status: ");
    ASSERT_NE(start, std::string::npos) << run.out;
    // The sentence runs up to the first full stop after its start, so a code named behind that
    // point doesn't count. Without a full stop, substr simply takes the rest of the text.
    const std::string sentence = run.out.substr(start, run.out.find('.', start) - start);
    for (const int code : tramelo::cli::kExitCodes) {
        const std::string number = std::to_string(code) + " ";
        // The number must be delimited on both sides, or a code 4 would be found inside "64 ". The
        // newline variant covers a number that line wrapping has put first on its line.
        EXPECT_TRUE(sentence.find(" " + number) != std::string::npos ||
                    sentence.find("\n" + number) != std::string::npos)
            << code << " in " << sentence;
    }
}

// "tramelo-convert 1.0": the name and the release of the build, as coreutils'
// programs print theirs; later options and operands don't matter.
TEST(CliUsage, VersionGoesToStandardOutput) {
    // Built from the library's constant, so a new release needs no change here.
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
    // Code 2 is the fault for a VALUE that isn't a number, so "--version" was read as a value
    // here, just like "--help" in the conversion table.
    EXPECT_EQ(operand.code, 2);
    EXPECT_EQ(operand.out, "");
}

// Whatever can't be written is reported, never an exit status of 0.
TEST(CliOutput, WriteFailureExits74WithAMessage) {
    // One command line for each kind of output tested here: a result, both listings, the help in
    // both spellings and the version. Each would exit with 0 if its output could be written.
    const Args cases[] = {{"length", "1", "m", "ft"},
                          {"--list"},
                          {"--list", "length"},
                          {"--help"},
                          {"-h"},
                          {"--version"}};
    for (const Args& args : cases) {
        SCOPED_TRACE(describe(args));
        std::istringstream in;
        // A stream without a buffer has badbit set from the start. The tool is called through
        // runCli here because the test has to supply this stream itself.
        std::ostream out(nullptr); // every write fails
        std::ostringstream err;
        // 74 is the conventional EX_IOERR status of sysexits.h. The message can still arrive
        // because err is a separate, working stream.
        EXPECT_EQ(tramelo::cli::runCli(args, in, out, err, {}), 74);
        EXPECT_EQ(err.str(), "tramelo-convert: can't write the output\n");
    }
}

// Each category's key and caption, a tab between, a line each, in catalogue order.
std::string categoryTable() {
    std::string table;
    for (const tramelo::CategoryInfo& info : tramelo::categories()) {
        table += std::string(info.key) + '\t' + std::string(info.caption) + '\n';
    }
    return table;
}

TEST(CliList, ListsCategoriesAndUnitsInListOrder) {
    const std::pair<Args, std::string> cases[] = {
        {{"--list"}, categoryTable()},
        {{"--list", "length"}, tramelo::test::unitLines(tramelo::Category::Length)},
        {{"--list", "Rychlost"}, tramelo::test::unitLines(tramelo::Category::Speed)},
        {{"--list", "--", "temperature"}, tramelo::test::unitLines(tramelo::Category::Temperature)},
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
    // The loop follows the catalogue, so a category or unit added there is tested without an edit
    // here.
    for (const tramelo::CategoryInfo& info : tramelo::categories()) {
        const ToolRun byKey = runTool({"--list", info.key});
        const ToolRun byCaption = runTool({"--list", info.caption});
        // Fatal on purpose: without a successful listing the unit loop below has nothing
        // meaningful to read.
        ASSERT_EQ(byKey.code, 0);
        EXPECT_EQ(byKey.out, byCaption.out);

        std::istringstream lines(byKey.out);
        std::size_t count = 0;
        // getline yields no extra empty line after the final newline, so "km/h\nm/s\nmph\n" gives
        // a count of 3.
        for (std::string unit; std::getline(lines, unit); ++count) {
            SCOPED_TRACE(std::string(info.key) + " " + unit);
            // Converting 1 of a unit into itself must give 1 whatever its factor or offset, so one
            // expected text serves every unit, temperatures included.
            const ToolRun run = runTool({info.caption, "1", unit, unit});
            EXPECT_EQ(run.code, 0);
            EXPECT_EQ(run.out, " 1.00000000000\n");
        }
        // Catches a listing that is too short; an empty one would never enter the loop and would
        // otherwise pass.
        EXPECT_EQ(count, info.units.size());
    }
}

} // namespace
