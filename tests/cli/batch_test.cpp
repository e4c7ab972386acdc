// SPDX-License-Identifier: GPL-3.0-or-later
// The batch protocol: one JSON line in, one JSON line out, one convert command
// for the whole batch.
#include "core_texts.h"
#include "run_tool.h"
#include "session_answers.h"

#include "tramelo/cli/batch.h"
#include "tramelo/convert_command.h"
#include "tramelo/number_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

using Json = nlohmann::json;
using tramelo::DecimalSeparator;
using tramelo::Extended;
using tramelo::readNumber;
using tramelo::test::overflowFault;
using tramelo::test::readingFault;

const std::string kNoValue(tramelo::kMessageNoValue);
const std::string kNoUnits(tramelo::kMessageNoUnits);

std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// A field of a raw output line as written, e.g. rawNumber(line, "base").
std::string_view rawNumber(std::string_view line, std::string_view name) {
    std::string key(1, '"');
    key += name;
    key += "\":";
    const auto start = line.find(key);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = line.substr(start + key.size());
    return rest.substr(0, rest.find_first_of(",}"));
}

// Checks that a number as written reads back as exactly expected, through
// nlohmann's reader and through std::from_chars.
void expectReadsBackAs(std::string_view line, std::string_view name, double expected) {
    SCOPED_TRACE(std::string(name));
    const Json object = Json::parse(line);
    ASSERT_TRUE(object.contains(name));
    ASSERT_TRUE(object[std::string(name)].is_number_float()) << line;
    EXPECT_EQ(bits(object[std::string(name)].get<double>()), bits(expected)) << line;

    const std::string_view raw = rawNumber(line, name);
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), parsed);
    EXPECT_EQ(error, std::errc{}) << raw;
    EXPECT_EQ(end, raw.data() + raw.size()) << raw;
    EXPECT_EQ(bits(parsed), bits(expected)) << raw;
}

// How many fields an answer of the outcome named has, by the answer format.
std::size_t fieldCount(std::string_view outcome) {
    const auto* const name =
        std::find(tramelo::cli::kOutcomeNames.begin(), tramelo::cli::kOutcomeNames.end(), outcome);
    const auto index = static_cast<std::size_t>(name - tramelo::cli::kOutcomeNames.begin());
    return static_cast<std::size_t>(
        std::count_if(tramelo::cli::kAnswerFields.begin(), tramelo::cli::kAnswerFields.end(),
                      [index](const auto& field) { return field.given.at(index); }));
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

struct Step {
    std::string line;
    std::string outcome; // "result", "message", "fault" or "error"
    std::string text;
    std::string kind{}; // faults only
    double base = 0.0;  // not for errors
    double value = 0.0; // not for errors
};

// x / factor in extended precision, stored as a double: a from-base rule.
double quotient(double x, const char* factor) {
    return (Extended(x) / readNumber(factor, DecimalSeparator())).toDouble();
}

const double kFiveYards = quotient(5.0, "0.9144");
const double k1e300Pounds = quotient(1e300, "0.45359237");
const double kMinusOneAndHalfKmhInMph = quotient(-1.5, "1.609344");
const double kMileInNauticalMiles = quotient(1609.344, "1852");

// One window's session: what each line leaves in the working values is what
// the next one starts from; lines that are not commands leave them alone.
const Step kSession[] = {
    {R"({"category":"length","input":"5","from":"m","to":"[vyberte]"})", "message", kNoUnits, "",
     5.0, 0.0},
    {R"({"category":"length","input":"5","from":"[vyberte]","to":"yd"})", "message", kNoUnits, "",
     5.0, kFiveYards},
    {R"({"category":"length","input":"1e300","from":"m","to":"A"})", "fault", overflowFault(),
     "EOverflow", 1e300, kFiveYards},
    {R"({"category":"weight","input":"1","from":"kg","to":"lb"})", "error",
     "unknown category \"weight\""},
    {R"({"category":"Teplota","input":"","from":"°C","to":"K"})", "message", kNoValue, "", 1e300,
     kFiveYards},
    // The source is no unit, so the input is not read; the target side
    // converts the stale base value of another category.
    {R"({"category":"mass","input":"abc","from":"[vyberte]","to":"lb"})", "message", kNoUnits, "",
     1e300, k1e300Pounds},
    {R"({"category":"mass","input":"abc","from":"kg","to":"lb"})", "fault", readingFault("abc"),
     "EConvertError", 1e300, k1e300Pounds},
    {R"({"category":"speed","input":"-1,5","from":"km/h","to":"mph","separator":","})", "result",
     "- 0,93205678836", "", -1.5, kMinusOneAndHalfKmhInMph},
    {R"({"category":"speed","input":"-1,5","from":"km/h","to":"mph"})", "fault",
     readingFault("-1,5"), "EConvertError", -1.5, kMinusOneAndHalfKmhInMph},
    {R"({"category":"length","input":"1","from":"mile","to":"n mile"})", "result", " 0.86897624190",
     "", 1609.344, kMileInNauticalMiles},
    {R"({"category":"length","input":"-0","from":"m","to":"m"})", "result", " 0.00000000000", "",
     -0.0, -0.0},
    {R"({"category":"length","input":"4.9406564584124654e-324","from":"m","to":"m"})", "result",
     " 0.00000000000", "", std::numeric_limits<double>::denorm_min(),
     std::numeric_limits<double>::denorm_min()},
};

TEST(CliBatch, WorkingValuesCarryOverFromLineToLine) {
    std::vector<std::string> input;
    for (const Step& step : kSession) {
        input.push_back(step.line);
    }
    const ToolRun run = runTool({"--batch"}, joinLines(input));
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> output = splitLines(run.out);
    ASSERT_EQ(output.size(), std::size(kSession));

    for (std::size_t i = 0; i < output.size(); ++i) {
        const Step& step = kSession[i];
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + step.line + "\n -> " + output[i]);
        const Json answer = Json::parse(output[i]);
        EXPECT_EQ(answer.at("outcome"), step.outcome);
        EXPECT_EQ(answer.at("text"), step.text);
        if (step.outcome == "error") {
            EXPECT_EQ(answer.size(), fieldCount("error"));
            continue;
        }
        EXPECT_EQ(answer.size(), fieldCount(step.outcome));
        if (!step.kind.empty()) {
            EXPECT_EQ(answer.at("kind"), step.kind);
        }
        expectReadsBackAs(output[i], "base", step.base);
        expectReadsBackAs(output[i], "value", step.value);
    }
    // Negative zero is written with its sign, and as a floating number.
    EXPECT_NE(output[10].find(R"("base":-0.0,"value":-0.0})"), std::string::npos) << output[10];
}

// The answer format: an answer of each outcome has exactly the fields that
// kAnswerFields gives its outcome, in the table's order, each of its type.
TEST(CliBatch, AnswersHaveTheirOutcomesFieldsInOrder) {
    using tramelo::cli::kAnswerFields;
    using tramelo::cli::Outcome;
    const std::pair<std::string, Outcome> cases[] = {
        {R"({"category":"length","input":"1","from":"mile","to":"n mile"})", Outcome::Result},
        {R"({"category":"length","input":"1","from":"m","to":"[vyberte]"})", Outcome::Message},
        {R"({"category":"length","input":"","from":"m","to":"ft"})", Outcome::Message},
        {R"({"category":"length","input":"abc","from":"m","to":"ft"})", Outcome::Fault},
        {R"({"category":"length","input":"1e400","from":"m","to":"ft"})", Outcome::Fault},
        {"not json", Outcome::Error},
        {R"({"category":"lenght","input":"1","from":"m","to":"ft"})", Outcome::Error},
        {"", Outcome::Error},
    };
    std::array<bool, tramelo::cli::kOutcomeCount> seen{};
    tramelo::cli::BatchSession session({});
    for (const auto& [line, outcome] : cases) {
        std::string output;
        session.handleLine(line, output);
        SCOPED_TRACE(line + "\n -> " + output);
        ASSERT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
        ASSERT_TRUE(output.ends_with('\n'));
        const auto answer = nlohmann::ordered_json::parse(output);
        const auto index = static_cast<std::size_t>(outcome);
        seen.at(index) = true;

        std::vector<std::string> expected;
        for (const tramelo::cli::AnswerField& field : kAnswerFields) {
            if (field.given.at(index)) {
                expected.emplace_back(field.name);
            }
        }
        std::vector<std::string> names;
        for (const auto& item : answer.items()) {
            const std::string& name = item.key();
            const auto& value = item.value();
            names.push_back(name);
            const auto* field = std::find_if(kAnswerFields.begin(), kAnswerFields.end(),
                                             [&](const auto& f) { return f.name == name; });
            ASSERT_NE(field, kAnswerFields.end()) << name;
            if (field->type == "string") {
                EXPECT_TRUE(value.is_string()) << name;
            } else {
                ASSERT_EQ(field->type, "number");
                EXPECT_TRUE(value.is_number_float()) << name;
            }
        }
        EXPECT_EQ(names, expected);
        EXPECT_EQ(answer.at("outcome"), tramelo::cli::kOutcomeNames.at(index));
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen.at(i)) << "no case of outcome " << tramelo::cli::kOutcomeNames.at(i);
    }
}

// Lines that can't be taken as a command. Each is answered with an error line
// and the batch goes on, its working values untouched.
struct BadLine {
    std::string line;
    std::string text; // the error text, or its beginning when it ends in "..."
};

const BadLine kBadLines[] = {
    {"", "empty line"},
    {"  \t\r", "empty line"},
    {"{", "invalid JSON: ..."},
    {R"({"category":"length","input":"1")", "invalid JSON: ..."},
    {R"({"category":"length","input":"1","from":"m","to":"yd"} x)", "invalid JSON: ..."},
    {R"({"category":"length","input":"1","from":"m","to":"yd"}{})", "invalid JSON: ..."},
    {R"({'category':'length'})", "invalid JSON: ..."},
    // A syntax error takes precedence over what is wrong before it.
    {R"({"input":1,"bogus":true,)", "invalid JSON: ..."},
    {R"(["length","1","m","yd"])", "the line is not a JSON object"},
    {R"("length")", "the line is not a JSON object"},
    {"null", "the line is not a JSON object"},
    {"42", "the line is not a JSON object"},
    {"{}", "missing field \"category\""},
    {R"({"category":"length","input":"1","from":"m"})", "missing field \"to\""},
    {R"({"to":"yd","from":"m","category":"length"})", "missing field \"input\""},
    {R"({"category":"length","input":1,"from":"m","to":"yd"})", "field \"input\" must be a string"},
    {R"({"category":["length"],"input":"1","from":"m","to":"yd"})",
     "field \"category\" must be a string"},
    {R"({"category":"length","input":"1","from":"m","to":{"unit":"yd"}})",
     "field \"to\" must be a string"},
    {R"({"category":"length","input":"1","from":null,"to":"yd"})",
     "field \"from\" must be a string"},
    {R"({"category":"length","input":"1","from":"m","to":"yd","separator":44})",
     "field \"separator\" must be a string"},
    {R"({"category":"length","input":"1","from":"m","to":"yd","separator":",,"})",
     "field \"separator\" must be exactly one character"},
    {R"({"category":"length","input":"1","from":"m","to":"yd","separator":""})",
     "field \"separator\" must be exactly one character"},
    {R"({"category":"length","input":"1","from":"m","to":"yd","seperator":","})",
     "unknown field \"seperator\""},
    {R"({"category":"length","input":"1","from":"m","to":"yd","id":{"category":1}})",
     "unknown field \"id\""},
    {R"({"category":"lenght","input":"1","from":"m","to":"yd"})", "unknown category \"lenght\""},
    {R"({"category":"Length","input":"1","from":"m","to":"yd"})", "unknown category \"Length\""},
    // Bytes that are not UTF-8, outside and inside strings, and escapes that
    // name no character.
    {"\xff\xfe{}", "invalid JSON: ..."},
    {"{\"category\":\"length\",\"input\":\"\xff\",\"from\":\"m\",\"to\":\"m\"}",
     "invalid JSON: ..."},
    {"{\"category\":\"length\",\"input\":\"\xc0\xb1\",\"from\":\"m\",\"to\":\"m\"}",
     "invalid JSON: ..."},
    {"{\"category\":\"length\",\"input\":\"\xed\xa0\x80\",\"from\":\"m\",\"to\":\"m\"}",
     "invalid JSON: ..."},
    {R"({"category":"length","input":"\ud800","from":"m","to":"m"})", "invalid JSON: ..."},
    // The whole line is one object: a NUL byte does not end it.
    {std::string(R"({"category":"length","input":"1","from":"m","to":"ft"})"
                 "\0garbage",
                 62),
     "invalid JSON: ..."},
    {std::string("{\"category\":\"length\",\0\"input\":\"1\",\"from\":\"m\",\"to\":\"ft\"}", 53),
     "invalid JSON: ..."},
    // A field given twice is an error, whichever value would win.
    {R"({"category":"length","input":"1","input":"2","from":"m","to":"ft"})",
     "duplicate field \"input\""},
    {R"({"category":"length","input":"1","from":"m","to":"ft","to":"ft"})",
     "duplicate field \"to\""},
    {R"({"category":"length","input":"1","from":"m","to":"ft","\u0074o":"ft"})",
     "duplicate field \"to\""},
    // A number is no string, however large.
    {R"({"category":"length","input":1e400,"from":"m","to":"ft"})",
     "field \"input\" must be a string"},
    {R"({"category":"length","input":-1e400,"from":"m","to":"ft"})",
     "field \"input\" must be a string"},
    {R"({"category":"length","input":"1","from":"m","to":"ft","id":1e400})",
     "unknown field \"id\""},
    // A byte-order mark only at the very start of the input.
    {"\xEF\xBB\xBF{\"category\":\"length\",\"input\":\"1\",\"from\":\"m\",\"to\":\"ft\"}",
     "invalid JSON: ..."},
    // Separators that would clash with the number grammar.
    {R"({"category":"length","input":"155","from":"m","to":"ft","separator":"5"})",
     "field \"separator\" must not be a digit, a sign, e, E, a blank, a quote or a control "
     "character"},
    {R"({"category":"length","input":"1e5","from":"m","to":"ft","separator":"e"})",
     "field \"separator\" must not be a digit, a sign, e, E, a blank, a quote or a control "
     "character"},
    {R"({"category":"length","input":"1\n5","from":"m","to":"ft","separator":"\n"})",
     "field \"separator\" must not be a digit, a sign, e, E, a blank, a quote or a control "
     "character"},
};

TEST(CliBatch, LinesThatAreNoCommandGetAnErrorAndTheBatchGoesOn) {
    std::vector<std::string> input{R"({"category":"area","input":"7","from":"ar","to":"m^2"})"};
    for (const BadLine& bad : kBadLines) {
        input.push_back(bad.line);
    }
    input.emplace_back(R"({"category":"area","input":"0","from":"[vyberte]","to":"ar"})");

    const ToolRun run = runTool({"--batch"}, joinLines(input));
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> output = splitLines(run.out);
    ASSERT_EQ(output.size(), input.size());

    EXPECT_EQ(Json::parse(output.front()).at("text"), " 700.00000000000");
    for (std::size_t i = 0; i < std::size(kBadLines); ++i) {
        const BadLine& bad = kBadLines[i];
        SCOPED_TRACE(bad.line + "\n -> " + output[i + 1]);
        // nlohmann's reader accepts nothing but well-formed UTF-8, so this
        // also shows that input bytes quoted in the answer were made valid.
        const Json answer = Json::parse(output[i + 1]);
        EXPECT_EQ(answer.size(), fieldCount("error"));
        EXPECT_EQ(answer.at("outcome"), "error");
        const auto text = answer.at("text").get<std::string>();
        if (bad.text.ends_with("...")) {
            EXPECT_TRUE(text.starts_with(bad.text.substr(0, bad.text.size() - 3))) << text;
        } else {
            EXPECT_EQ(text, bad.text);
        }
    }
    // The base value of the first line survived all of them.
    const Json last = Json::parse(output.back());
    EXPECT_EQ(last.at("text"), kNoUnits);
    EXPECT_EQ(last.at("base").get<double>(), 700.0);
    EXPECT_EQ(last.at("value").get<double>(), 7.0);
}

TEST(CliBatch, ByteOrderMarkOnlyAtTheStartOfTheInput) {
    const std::string line = R"({"category":"length","input":"1","from":"m","to":"m"})";
    const ToolRun run =
        runTool({"--batch"}, "\xEF\xBB\xBF" + line + "\n\xEF\xBB\xBF" + line + "\n");
    EXPECT_EQ(run.code, 0);
    const std::vector<std::string> output = splitLines(run.out);
    ASSERT_EQ(output.size(), 2U);
    EXPECT_EQ(Json::parse(output[0]).at("outcome"), "result");
    EXPECT_EQ(Json::parse(output[1]).at("outcome"), "error");
}

// The documented line limit: 1 MiB, line end not counted.
constexpr std::size_t kLineLimit = 1024 * 1024;

std::string commandWithInput(std::string_view input) {
    std::string line = R"({"category":"length","input":")";
    line += input;
    line += R"(","from":"m","to":"m"})";
    return line;
}

TEST(CliBatch, LineBeyondTheLimitGetsOneErrorAndTheNextLineIsAnswered) {
    const std::string before = commandWithInput("2");
    std::string huge = commandWithInput(std::string(kLineLimit, '1'));
    const std::string after = commandWithInput("3");
    const ToolRun run = runTool({"--batch"}, before + "\n" + huge + "\n" + after + "\n");
    EXPECT_EQ(run.code, 0);
    const std::vector<std::string> output = splitLines(run.out);
    ASSERT_EQ(output.size(), 3U);
    const Json error = Json::parse(output[1]);
    EXPECT_EQ(error.at("outcome"), "error");
    const auto text = error.at("text").get<std::string>();
    EXPECT_TRUE(text.starts_with("line too long: " + std::to_string(huge.size()) +
                                 " bytes, the limit is 1048576"))
        << text;
    EXPECT_LT(output[1].size(), 300U) << "the answer quotes more than an excerpt";
    // The line was not taken as a command: the working values are the first line's.
    EXPECT_EQ(Json::parse(output[2]).at("text"), " 3.00000000000");
}

TEST(CliBatch, LineAtTheLimitIsACommandWithItsFullFaultMessage) {
    const std::string frame = commandWithInput("");
    const std::string input(kLineLimit - frame.size(), '7');
    const std::string line = commandWithInput(input);
    ASSERT_EQ(line.size(), kLineLimit);
    const ToolRun run = runTool({"--batch"}, line + "\n");
    EXPECT_EQ(run.code, 0);
    const Json answer = Json::parse(run.out);
    EXPECT_EQ(answer.at("outcome"), "fault");
    EXPECT_EQ(answer.at("text"), readingFault(input));
}

// Error answers quote a short, elided excerpt of what they are about.
TEST(CliBatch, ErrorsQuoteOnlyAnExcerpt) {
    const std::string longText(100000, 'x');
    const std::string lines[] = {
        R"({"category":")" + longText + R"(","input":"1","from":"m","to":"m"})",
        R"({"category":"length","input":"1","from":"m","to":"m",")" + longText + R"(":"1"})",
        R"({"category":"length","input":"1","from":"m","to":"m"})" + longText,
        R"({"category":"length","input":")" + longText + R"(","from":"m","to":"m",)" + longText,
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line.substr(0, 60));
        tramelo::cli::BatchSession session({});
        std::string output;
        session.handleLine(line, output);
        const Json answer = Json::parse(output);
        EXPECT_EQ(answer.at("outcome"), "error");
        const auto text = answer.at("text").get<std::string>();
        EXPECT_LT(text.size(), 200U) << text;
        EXPECT_TRUE(text.ends_with("xxx\u2026\"") || text.ends_with("xxx\u2026'")) << text;
    }
}

TEST(CliBatch, InvalidBytesQuotedInAnErrorBecomeReplacementCharacters) {
    tramelo::cli::BatchSession session({});
    std::string output;
    session.handleLine("{\"a\xff\"}", output);
    ASSERT_TRUE(output.ends_with("\n"));
    const auto text = Json::parse(output).at("text").get<std::string>();
    EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos) << text;
}

// Every double the working values can hold is written so that it reads back
// as exactly the same double.
TEST(CliBatch, WorkingValuesReadBackBitForBit) {
    const char* const inputs[] = {
        "0",
        "-0",
        "4.9406564584124654e-324", // smallest subnormal
        "-1e-320",                 // a subnormal
        "2.2250738585072009e-308", // largest subnormal
        "2.2250738585072014e-308", // smallest normal
        "1.7976931348623157e308",  // largest finite
        "0.1",
        "1e23",
        "123456789",
        "123456789012345678",
        "-3.14159265358979323846",
    };
    tramelo::cli::BatchSession session({});
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        std::string output;
        session.handleLine(R"({"category":"length","input":")" + std::string(input) +
                               R"(","from":"m","to":"m"})",
                           output);
        ASSERT_EQ(Json::parse(output).at("outcome"), "result") << output;
        output.pop_back(); // the newline
        expectReadsBackAs(output, "base", session.command().baseValue());
        expectReadsBackAs(output, "value", session.command().resultValue());
    }
    // The table did reach the values it is about.
    session = tramelo::cli::BatchSession({});
    std::string output;
    session.handleLine(R"({"category":"length","input":"-1e-320","from":"m","to":"m"})", output);
    EXPECT_EQ(std::fpclassify(session.command().baseValue()), FP_SUBNORMAL);
    EXPECT_LT(session.command().baseValue(), 0.0);
}

TEST(CliBatch, TextsAreEscaped) {
    // The fault message quotes the input: quotes, backslashes, control
    // characters and non-ASCII letters all come back unchanged.
    tramelo::cli::BatchSession session({});
    std::string output;
    session.handleLine(
        R"({"category":"length","input":"a\"b\\c\u0001\t\u001f\u007fé€𝄞","from":"m","to":"m"})",
        output);
    EXPECT_EQ(Json::parse(output).at("text"), readingFault("a\"b\\c\x01\t\x1f\x7f"
                                                           "é€𝄞"));

    // An error text quotes the category, NUL included.
    output.clear();
    session.handleLine(R"({"category":"a\u0000b","input":"1","from":"m","to":"m"})", output);
    EXPECT_NE(output.find(R"(\u0000)"), std::string::npos) << output;
    EXPECT_EQ(Json::parse(output).at("text"), std::string("unknown category \"a\0b\"", 22));
}

// The text that takes the most room an answer allows for it: every byte of a
// long input escaped as "\u00XX" (the longest escape), with the other
// escapes between them, answered byte for byte.
TEST(CliBatch, AnswerOfEscapesOnlyIsWrittenWhole) {
    tramelo::cli::BatchSession session({});
    for (const std::size_t count : {std::size_t{1}, std::size_t{1000}, std::size_t{70000}}) {
        std::string input;
        std::string escaped;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view escapes[] = {R"(\u0001)", R"(\u001f)", R"(\")", R"(\\)",
                                                R"(\n)"};
            const std::string_view escape = escapes[i % 5];
            input += escape;
            escaped += escape;
        }
        std::string output = "before";
        session.handleLine(
            R"({"category":"length","input":")" + input + R"(","from":"m","to":"m"})", output);
        const std::string expected = R"(before{"outcome":"fault","text":"')" + escaped +
                                     R"(' is not a valid floating point value","kind":)"
                                     R"("EConvertError","base":0.0,"value":0.0})"
                                     "\n";
        EXPECT_EQ(output, expected) << count;
    }
}

// A fault's message quotes the input whole, a NUL in it included (the answer
// takes Exception::message(), not what(), which would end at the NUL), and
// the answer is still a well-formed fault line.
TEST(CliBatch, InputWithNulIsAFault) {
    tramelo::cli::BatchSession session({});
    std::string output;
    session.handleLine(R"({"category":"length","input":"1\u00002","from":"m","to":"m"})", output);
    const Json answer = Json::parse(output);
    EXPECT_EQ(answer.at("outcome"), "fault");
    EXPECT_EQ(answer.at("kind"), "EConvertError");
    const std::string withNul("1\0"
                              "2",
                              3);
    EXPECT_EQ(answer.at("text"), readingFault(withNul));
    EXPECT_NE(answer.at("text").get<std::string>().find(withNul), std::string::npos);
}

TEST(CliBatch, LineEndsAndTheLastLineWithoutOne) {
    const std::string first = R"({"category":"mass","input":"1","from":"lb","to":"kg"})";
    const std::string second = R"({"category":"mass","input":"2","from":"lb","to":"kg"})";
    const ToolRun run = runTool({"--batch"}, first + "\r\n" + second);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, SessionAnswers()({first, second}));
    EXPECT_EQ(Json::parse(splitLines(run.out).at(1)).at("outcome"), "result") << run.out;
}

TEST(CliBatch, SeparatorOptionIsTheBatchDefault) {
    const ToolRun run =
        runTool({"--separator", ",", "--batch"},
                R"({"category":"length","input":"2,5","from":"m","to":"m"})"
                "\n"
                R"({"category":"length","input":"2.5","from":"m","to":"m","separator":"."})"
                "\n");
    EXPECT_EQ(run.code, 0);
    const std::vector<std::string> output = splitLines(run.out);
    ASSERT_EQ(output.size(), 2U);
    EXPECT_EQ(Json::parse(output[0]).at("text"), " 2,50000000000");
    EXPECT_EQ(Json::parse(output[1]).at("text"), " 2.50000000000");
}

TEST(CliBatch, EmptyInputIsAFinishedBatch) {
    const ToolRun run = runTool({"--batch"}, "");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST(CliBatch, FailedOutputStopsTheBatch) {
    std::istringstream in(R"({"category":"length","input":"1","from":"m","to":"m"})"
                          "\n"
                          R"({"category":"length","input":"2","from":"m","to":"m"})"
                          "\n");
    std::ostream out(nullptr); // every write fails
    std::ostringstream err;
    const std::string_view batch[] = {"--batch"};
    EXPECT_EQ(tramelo::cli::runCli(batch, in, out, err, {}), 74);
    EXPECT_EQ(err.str(), "tramelo-convert: can't write the answers\n");
}

// Gives its text, then fails as a file's stream buffer does when a read
// fails (libstdc++'s throws std::ios_base::failure).
class FailingInput : public std::streambuf {
public:
    explicit FailingInput(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("read failed"); }

private:
    std::string text_;
};

TEST(CliBatch, FailedInputStopsTheBatchAfterTheAnswersSoFar) {
    const std::string line = R"({"category":"length","input":"1","from":"m","to":"m"})";
    FailingInput failsAtOnce("");
    FailingInput failsAfterALine(line + "\n");
    const std::pair<std::streambuf*, std::string> cases[] = {
        {nullptr, ""}, // no stream buffer at all
        {&failsAtOnce, ""},
        {&failsAfterALine, SessionAnswers()({line})},
    };
    for (const auto& [source, answers] : cases) {
        SCOPED_TRACE(answers);
        std::istream in(source);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(tramelo::cli::runBatch(in, out, err, {}), 74);
        EXPECT_EQ(out.str(), answers);
        EXPECT_EQ(err.str(), "tramelo-convert: can't read the input\n");
    }
}

} // namespace
