// SPDX-License-Identifier: GPL-3.0-or-later
// The tool as it runs for a user with Czech regional settings: the decimal
// comma is the default separator for reading and writing, while the JSON
// numbers of the batch mode keep their point. The process locale is Czech
// too, to show that nothing depends on it.
#include "core_texts.h"
#include "czech_locale.h"
#include "run_tool.h"

#include "tramelo/cli/batch.h"
#include "tramelo/number_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using CliCzechLocale = CzechLocale;
using tramelo::DecimalSeparator;
using tramelo::Extended;
using tramelo::readNumber;

// The tests below pass this to runTool as the regional separator.
const tramelo::DecimalSeparator kComma = tramelo::DecimalSeparator::fromText(",");

// runCli takes the regional separator as an argument, so the comma reaches the tool from here and
// not from the process locale. A --separator among args must still win over it, as the third case
// below requires.
ToolRun runCzech(const std::vector<std::string_view>& args, const std::string& input = {}) {
    return runTool(args, input, kComma);
}

TEST_F(CliCzechLocale, OneConversionReadsAndWritesTheComma) {
    // Worked values: 1.5 m / 0.3048 is 4.92125984252 ft, and 1 mile is 1609.344 m / 0.0254 = 63360
    // in, which is above 1000 and so comes out in the scientific form. The leading blank stands
    // where a negative number has its minus.
    const std::pair<std::vector<std::string_view>, std::string> cases[] = {
        {{"length", "1,5", "m", "ft"}, " 4,92125984252\n"},
        {{"length", "1", "mile", "in"}, " 6,3360000000 E+04\n"},
        {{"--separator", ".", "length", "1.5", "m", "ft"}, " 4.92125984252\n"},
    };
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(describe(args));
        const ToolRun run = runCzech(args);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out, expected);
    }
    // With the comma in force a point is not a separator, so 1.5 is not a number here and the
    // fault goes to the error stream.
    EXPECT_EQ(runCzech({"length", "1.5", "m", "ft"}).err,
              "EConvertError: " +
                  tramelo::test::readingFault("1.5", tramelo::DecimalSeparator::fromText(",")) +
                  "\n");
}

TEST_F(CliCzechLocale, BatchNumbersKeepThePointAndReadBackExactly) {
    const ToolRun run =
        runCzech({"--batch"}, R"({"category":"length","input":"0,1","from":"m","to":"yd"})"
                              "\n"
                              R"({"category":"length","input":"-2,5e-320","from":"m","to":"m"})"
                              "\n"
                              R"({"category":"length","input":"-0","from":"m","to":"m"})"
                              "\n");
    // The rest of the test takes the output apart, so a failed run ends it here.
    ASSERT_EQ(run.code, 0);
    std::istringstream lines(run.out);
    std::string first;
    std::string second;
    std::string third;
    // Three requests must give three answer lines; parsing an empty string further down would
    // throw.
    ASSERT_TRUE(std::getline(lines, first) && std::getline(lines, second) &&
                std::getline(lines, third));

    const DecimalSeparator point;
    // The expected numbers repeat the tool's steps: the input is rounded to double as the base
    // value, then divided in extended precision and rounded to double again.
    const double tenth = readNumber("0.1", point).toDouble();
    const double yards = (Extended(tenth) / readNumber("0.9144", point)).toDouble();
    const double subnormal = readNumber("-2.5e-320", point).toDouble();
    // Makes sure that the second request really carries a number below the normal double range.
    ASSERT_EQ(std::fpclassify(subnormal), FP_SUBNORMAL);

    EXPECT_EQ(nlohmann::json::parse(first).at("text"), " 0,10936132983");
    // Searches the raw line, because a parsed number no longer shows how it was written.
    EXPECT_NE(first.find(R"("base":0.1,)"), std::string::npos) << first;

    // nlohmann's reader, run under the same locale, gets the same doubles.
    const auto bitsOf = [](const nlohmann::json& number) {
        // Compares bits, since == would take -0.0 and 0.0 as equal.
        return std::bit_cast<std::uint64_t>(number.get<double>());
    };
    const nlohmann::json a = nlohmann::json::parse(first);
    const nlohmann::json b = nlohmann::json::parse(second);
    const nlohmann::json c = nlohmann::json::parse(third);
    EXPECT_EQ(bitsOf(a.at("base")), std::bit_cast<std::uint64_t>(tenth));
    EXPECT_EQ(bitsOf(a.at("value")), std::bit_cast<std::uint64_t>(yards));
    EXPECT_EQ(bitsOf(b.at("base")), std::bit_cast<std::uint64_t>(subnormal));
    EXPECT_EQ(bitsOf(b.at("value")), std::bit_cast<std::uint64_t>(subnormal));
    EXPECT_EQ(bitsOf(c.at("base")), std::bit_cast<std::uint64_t>(-0.0));
    // The fraction matters: nlohmann reads a bare -0 as an integer, which loses the sign.
    EXPECT_NE(third.find(R"("base":-0.0,"value":-0.0})"), std::string::npos) << third;
}

} // namespace
