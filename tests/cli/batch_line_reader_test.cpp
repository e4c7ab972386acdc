// SPDX-License-Identifier: GPL-3.0-or-later
// The batch line reader's texts: each syntax error with the byte it stopped
// at and what it found there, and the excerpts that messages quote; and its
// quick pass for the usual lines, held to the general reading.
#include "run_tool.h"

#include "tramelo/cli/batch.h"
#include "tramelo/cli/batch_line_reader.h"
#include "tramelo/utf8.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <sstream>
#include <string_view>

namespace {

using tramelo::cli::BatchLineReader;
using tramelo::cli::excerpt;
using tramelo::cli::skipPlainBytes;

struct SyntaxCase {
    std::string line;
    std::string problem;
};

// Positions count bytes from 1; what was found is quoted up to 16 bytes.
const SyntaxCase kSyntaxCases[] = {
    // The README's example.
    {R"({"category":"length","input":"1","from":"mile","to":"ft"x)",
     "invalid JSON: expected ',' or '}' at byte 57, found 'x'"},
    {R"({"category":"length")", "invalid JSON: expected ',' or '}' at the end of the line"},
    {R"({"a":[1 2]})", "invalid JSON: expected ',' or ']' at byte 9, found '2]}'"},
    {R"({"a":[1,2})", "invalid JSON: expected ',' or ']' at byte 10, found '}'"},
    {"{} x", "invalid JSON: expected the end of the line after the object at byte 4, found 'x'"},
    {R"({"category":"length","input":"1","from":"m","to":"yd"}{})",
     "invalid JSON: expected the end of the line after the object at byte 55, found '{}'"},
    {std::string("{\"a\":1}\0garbage", 15),
     "invalid JSON: expected the end of the line after the object at byte 8, found '" +
         std::string("\0garbage", 8) + "'"},
    // Values.
    {R"({"category":)", "invalid JSON: expected a value at the end of the line"},
    {"{\"category\":  }", "invalid JSON: expected a value at byte 15, found '}'"},
    {R"({"category":tru})", "invalid JSON: expected a value at byte 13, found 'tru}'"},
    {"", "invalid JSON: expected a value at the end of the line"},
    {"\xEF\xBB\xBF{}", "invalid JSON: expected a value at byte 1, found '\xEF\xBB\xBF{}'"},
    // Field names.
    {"{x}", "invalid JSON: expected a field name in double quotes at byte 2, found 'x}'"},
    {R"({"a":1,)", "invalid JSON: expected a field name in double quotes at the end of the line"},
    {R"({"a":{1:2}})",
     "invalid JSON: expected a field name in double quotes at byte 7, found '1:2}}'"},
    {R"({"category" "length"})",
     "invalid JSON: expected ':' after the field name at byte 13, found '\"length\"}'"},
    {R"({"category")", "invalid JSON: expected ':' after the field name at the end of the line"},
    // Strings and their escapes.
    {R"({"category":"length)",
     "invalid JSON: expected '\"' to end the string at the end of the line"},
    {R"({"category":"length\)",
     "invalid JSON: expected '\"' to end the string at the end of the line"},
    {"{\"a\xff\":1}",
     "invalid JSON: bytes that are not UTF-8 in a string at byte 4, found '\xff\":1}'"},
    {"{\"a\xC3\":1}",
     "invalid JSON: bytes that are not UTF-8 in a string at byte 4, found '\xC3\":1}'"},
    {"{\"a\tb\":1}",
     "invalid JSON: a control character in a string must be escaped at byte 4, found '\tb\":1}'"},
    {R"({"a\x":1})", "invalid JSON: an unknown escape in a string at byte 4, found '\\x\":1}'"},
    {R"({"a":"\u12g4"})",
     "invalid JSON: expected four hex digits after \\u at byte 7, found '\\u12g4\"}'"},
    {R"({"a":"\u12)", "invalid JSON: expected four hex digits after \\u at byte 7, found '\\u12'"},
    {R"({"a":"\udc00"})",
     "invalid JSON: a \\u escape names a lone surrogate at byte 7, found '\\udc00\"}'"},
    {R"({"a":"\ud800x"})",
     "invalid JSON: a \\u escape names a lone surrogate at byte 7, found '\\ud800x\"}'"},
    {R"({"a":"\ud800\u0041"})",
     "invalid JSON: a \\u escape names a lone surrogate at byte 7, found '\\ud800\\u0041\"}'"},
    // Numbers.
    {R"({"a":-x})", "invalid JSON: expected a digit in the number at byte 7, found 'x}'"},
    {R"({"a":-)", "invalid JSON: expected a digit in the number at the end of the line"},
    {R"({"a":01})", "invalid JSON: expected ',' or '}' at byte 7, found '1}'"},
    {R"({"a":1.})", "invalid JSON: expected a digit after the decimal point at byte 8, found '}'"},
    {R"({"a":1e+})", "invalid JSON: expected a digit in the exponent at byte 9, found '}'"},
    // What was found is cut before a character that would not fit whole.
    {R"({'category':'length'})",
     "invalid JSON: expected a field name in double quotes at byte 2, found "
     "''category':'leng\u2026'"},
    {"{\"a\":1 xxxxxxxxxxxxxx\u20AC\u20AC}",
     "invalid JSON: expected ',' or '}' at byte 8, found 'xxxxxxxxxxxxxx\u2026'"},
    {"{\"a\":1 xxxxxxxxxxxxx\u20AC\u20AC}",
     "invalid JSON: expected ',' or '}' at byte 8, found 'xxxxxxxxxxxxx\u20AC\u2026'"},
    // A syntax error anywhere takes precedence over a problem before it.
    {R"([1,"a",{"b":2}] x)",
     "invalid JSON: expected the end of the line after the object at byte 17, found 'x'"},
    {R"({"input":1,"bogus":true,)",
     "invalid JSON: expected a field name in double quotes at the end of the line"},
};

TEST(CliBatchLineReader, SyntaxErrorsSayWhereTheyStoppedAndWhatTheyFound) {
    BatchLineReader reader;
    for (const SyntaxCase& c : kSyntaxCases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(reader.read(c.line));
        EXPECT_EQ(reader.problem(), c.problem);
    }
}

// The answer quotes the reader's text, bytes that are not UTF-8 made U+FFFD.
TEST(CliBatchLineReader, SyntaxErrorAnswersQuoteTheReadersText) {
    const std::string invalid = "{\"a\xff\":1}";
    BatchLineReader reader;
    ASSERT_FALSE(reader.read(invalid));
    std::string quoted = reader.problem();
    quoted.replace(quoted.find('\xff'), 1, "\uFFFD");

    const ToolRun run =
        runTool({"--batch"}, std::string(kSyntaxCases[0].line) + "\n" + invalid + "\n");
    EXPECT_EQ(run.code, 0);
    std::istringstream answers(run.out);
    for (const std::string& text : {kSyntaxCases[0].problem, quoted}) {
        std::string answer;
        ASSERT_TRUE(std::getline(answers, answer));
        const auto parsed = nlohmann::json::parse(answer);
        EXPECT_EQ(parsed.at("outcome"), "error") << answer;
        EXPECT_EQ(parsed.at("text"), text) << answer;
    }
    EXPECT_EQ(answers.peek(), std::char_traits<char>::eof()) << run.out;
}

struct ExcerptCase {
    std::string text;
    std::string quoted;
};

std::string xs(std::size_t count) {
    return std::string(count, 'x');
}

// Messages quote at most 64 bytes, cut before a character that would not fit
// whole, and end a cut text with "…".
const ExcerptCase kExcerptCases[] = {
    {xs(64), xs(64)},
    {xs(65), xs(64) + "\u2026"},
    {xs(62) + "\u00E9", xs(62) + "\u00E9"},
    {xs(63) + "\u00E9", xs(63) + "\u2026"},
    {xs(62) + "\u00E9y", xs(62) + "\u00E9\u2026"},
    {xs(61) + "\u20AC", xs(61) + "\u20AC"},
    {xs(62) + "\u20AC", xs(62) + "\u2026"},
    {xs(63) + "\u20AC", xs(63) + "\u2026"},
    {xs(60) + "\U0001F600y", xs(60) + "\U0001F600\u2026"},
    {xs(61) + "\U0001F600", xs(61) + "\u2026"},
    {xs(63) + "\U0001F600", xs(63) + "\u2026"},
    // A byte that is not UTF-8 counts as one byte.
    {xs(63) + "\xff\xff", xs(63) + "\xff\u2026"},
};

TEST(CliBatchLineReader, ExcerptsAreCutBeforeAWholeCharacter) {
    for (const ExcerptCase& c : kExcerptCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(excerpt(c.text), c.quoted);
    }
}

// Every cut of texts with 2-, 3- and 4-byte characters at every place across
// the limit: the longest prefix of whole characters within 64 bytes.
TEST(CliBatchLineReader, NoCutSplitsACharacter) {
    constexpr std::string_view kEllipsis = "\u2026";
    for (const std::string_view wide : {"\u00E9", "\u20AC", "\U0001F600"}) {
        for (std::size_t before = 56; before <= 66; ++before) {
            const std::string text = xs(before) + std::string(wide) + std::string(wide) + xs(8);
            SCOPED_TRACE(text);
            const std::string quoted = excerpt(text);
            ASSERT_TRUE(quoted.ends_with(kEllipsis)) << quoted;
            const std::string_view kept(quoted.data(), quoted.size() - kEllipsis.size());
            EXPECT_TRUE(text.starts_with(kept));
            EXPECT_TRUE(tramelo::isWellFormedUtf8(kept));
            EXPECT_LE(kept.size(), 64U);
            // The next character would not have fitted.
            const std::size_t next =
                tramelo::decodeUtf8(std::string_view(text).substr(kept.size())).length;
            EXPECT_GT(kept.size() + next, 64U);
        }
    }
}

// The excerpts as the batch answers quote them: what a line names, and the
// start of an overlong line (32 bytes of it).
TEST(CliBatchLineReader, AnswersQuoteExcerptsCutBeforeAWholeCharacter) {
    const std::string name = xs(62) + "\u20AC\u20AC";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"category":")" + name + R"(","input":"1","from":"m","to":"m"})",
         "unknown category \"" + xs(62) + "\u2026\""},
        {R"({"category":"length","input":"1","from":"m","to":"m",")" + name + R"(":"1"})",
         "unknown field \"" + xs(62) + "\u2026\""},
    };
    for (const auto& [line, text] : cases) {
        SCOPED_TRACE(line);
        tramelo::cli::BatchSession session({});
        std::string output;
        session.handleLine(line, output);
        EXPECT_EQ(nlohmann::json::parse(output).at("text"), text);
    }

    const std::string overlong = xs(30) + "\u20AC" + std::string(200, 'y');
    std::istringstream in(overlong + "\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(tramelo::cli::runBatch(in, out, err, {}, 100), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str()).at("text"),
              "line too long: 233 bytes, the limit is 100; it starts " + xs(30) + "\u2026");
}

// A byte that a string holds as it stands.
bool plain(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20U && byte < 0x80U && c != '"' && c != '\\';
}

// Every byte value at every place of the first word and past it, among
// plain bytes of each kind: the first that is not plain is found, whatever
// the plain bytes around it are, with the run ending in a word or in the
// bytes after the last whole word.
TEST(CliBatchLineReader, SkipPlainBytesStopsAtTheFirstByteThatIsNotPlain) {
    for (int filler = 0x20; filler < 0x80; ++filler) {
        if (!plain(static_cast<char>(filler))) {
            continue;
        }
        for (int value = 0; value < 256; ++value) {
            for (std::size_t at = 0; at < 11; ++at) {
                std::string text(13, static_cast<char>(filler));
                text[at] = static_cast<char>(value);
                const std::size_t expected = plain(text[at]) ? text.size() : at;
                const char* stop = skipPlainBytes(text.data(), text.data() + text.size());
                ASSERT_EQ(static_cast<std::size_t>(stop - text.data()), expected)
                    << "filler " << filler << ", byte " << value << " at " << at;
            }
        }
    }
}

// Whether read and readGeneral agree on the line: the same verdict, problem
// and fields.
void expectSameReading(std::string_view line) {
    BatchLineReader quick;
    BatchLineReader general;
    const bool command = quick.read(line);
    ASSERT_EQ(command, general.readGeneral(line)) << quick.problem();
    EXPECT_EQ(quick.problem(), general.problem());
    for (std::size_t i = 0; i < BatchLineReader::kFieldCount; ++i) {
        const auto field = static_cast<BatchLineReader::Field>(i);
        ASSERT_EQ(quick.has(field), general.has(field)) << BatchLineReader::kFieldNames[i];
        if (quick.has(field)) {
            EXPECT_EQ(quick.field(field), general.field(field)) << BatchLineReader::kFieldNames[i];
        }
    }
}

// The same, for the line as given (a view, maybe with more bytes after it
// that a reader looking past its end would see) and for a copy of it in a
// buffer of its exact size, where the address sanitizer sees any read beyond
// it.
void expectSameAsGeneral(std::string_view line) {
    expectSameReading(line);
    const auto exact = std::make_unique<char[]>(line.empty() ? 1 : line.size());
    std::copy(line.begin(), line.end(), exact.get());
    expectSameReading(std::string_view(exact.get(), line.size()));
}

// Lines of the usual shape (the quick pass takes them whole) in the layouts
// that writers use, values of every length around a word's, and values with
// escapes and bytes that are not ASCII, which the quick pass decodes.
const std::string kPlainLines[] = {
    R"({"category":"length","input":"1234.5","from":"mile","to":"n mile"})",
    R"({"category": "length", "input": "3,75", "from": "m", "to": "in", "separator": ","})",
    R"({"to":"nautical mile x","from":"m","separator":".","input":"1234567","category":"length"})",
    " \t{ \"category\" :\"length\" ,\"input\":\"12345678\",\"from\":\"m\",\"to\":\"\" } \r",
    R"({"category":"","input":"","from":"","to":""})",
    R"({"category":"x","input":"1","from":"m","to":"123456789012345"})",
    R"({"category":"x","input":"1","from":"m","to":"1234567890123456"})",
    R"({"category":"x","input":"1","from":"m","to":"12345678"})",
    "{\"category\":\"a}b{c\x7F\",\"input\":\"1\",\"from\":\"m\",\"to\":\"m\"}",
    R"({"category":"x","input":"1","from":"m","to":"m}"})",
    R"({"category":"x","input":"1","from":"m","to":"123456789}"})",
    R"({"category":"x","input":"1","from":"m","to":"1234567}"})",
    R"({"category":"length","input":"\u0032.5","from":"\u00b5m","to":"\ud834\udd1e\"\\"})",
    "{\"category\": \"temperature\", \"input\": \"-40\", \"from\": \"\u00B0C\", \"to\": "
    "\"\u00B0F\"}",
    "{\"category\":\"x\",\"input\":\"1\",\"from\":\"m\",\"to\":\"\xE2\x82\xAC\xF0\x9F\x98\x80}\"}",
};

// Every prefix of each usual line: each is a line on its own, whose end the
// reader must not look past. The prefix is viewed in place too, with the rest
// of the line after it, so that a reader that looked further would see the
// rest of a string or a name (a brace within a value makes a prefix end in
// one, as the usual lines do).
TEST(CliBatchLineReader, QuickPassAgreesWithTheGeneralReadingOnEveryCut) {
    for (const std::string& line : kPlainLines) {
        {
            SCOPED_TRACE(line);
            BatchLineReader reader;
            EXPECT_TRUE(reader.read(line)) << reader.problem();
        }
        for (std::size_t cut = 0; cut <= line.size(); ++cut) {
            SCOPED_TRACE(line.substr(0, cut));
            expectSameAsGeneral(std::string_view(line).substr(0, cut));
        }
    }
}

// The last value of every length up to past two words, plain or with a byte
// of each kind that is not plain (or is, as DEL) at each of its places: the
// bytes before the line's end are read a word at a time and then as the top
// of the last word, which every length and place shifts differently.
TEST(CliBatchLineReader, QuickPassReadsTheLastValueAtEveryLengthAsTheGeneralReading) {
    const std::string bytes[] = {
        "\"", "\\", "\\\"", std::string(1, '\0'), "\x1F", "\x7F", "\x80", "\xC3\xA9", "\xFF", "}"};
    for (std::size_t length = 0; length <= 17; ++length) {
        const std::string value(length, 'v');
        for (const std::string& tail : {std::string("\"}"), std::string("\"} ")}) {
            const std::string line =
                R"({"category":"x","input":"1","from":"m","to":")" + value + tail;
            SCOPED_TRACE(line);
            expectSameAsGeneral(line);
            BatchLineReader reader;
            ASSERT_TRUE(reader.read(line)) << reader.problem();
            EXPECT_EQ(reader.field(BatchLineReader::kTo), value);
        }
        for (std::size_t at = 0; at < length; ++at) {
            for (const std::string& byte : bytes) {
                std::string other = value;
                other.replace(at, 1, byte);
                const std::string line =
                    R"({"category":"x","input":"1","from":"m","to":")" + other + "\"}";
                SCOPED_TRACE(line);
                expectSameAsGeneral(line);
            }
        }
    }
}

struct QuickCase {
    std::string line;
    std::string problem; // empty for a command
};

std::string command(std::string_view members) {
    return R"({"category":"length","input":"1",)" + std::string(members) + "}";
}

// Lines close to the usual shape that are not, and what the general reading
// says about them.
const QuickCase kNearlyPlainCases[] = {
    // Names that are a known one's prefix, extension or relative.
    {command(R"("from":"m","to":"ft","categoryX":"a")"), "unknown field \"categoryX\""},
    {command(R"("from":"m","to":"ft","categor":"a")"), "unknown field \"categor\""},
    {command(R"("from":"m","to2":"ft")"), "unknown field \"to2\""},
    {command(R"("fro":"m","to":"ft")"), "unknown field \"fro\""},
    {command(R"("from":"m","t":"ft")"), "unknown field \"t\""},
    {command(R"("from":"m","To":"ft")"), "unknown field \"To\""},
    {command(R"("from":"m","to":"ft","separatorr":",")"), "unknown field \"separatorr\""},
    {command(R"("from":"m","to":"ft","":",")"), "unknown field \"\""},
    {command(R"("from":"m","to":"ft","to":"yd")"), "duplicate field \"to\""},
    {command(R"("from":"m","to":"ft","separator":",","separator":".")"),
     "duplicate field \"separator\""},
    {command(R"("from":"m","to":1)"), "field \"to\" must be a string"},
    {command(R"("from":"m")"), "missing field \"to\""},
    // Escapes name a field and give its text.
    {R"({"\u0063ategory":"length","input":"1","from":"m","to":"ft"})", ""},
    {command(R"("from":"m","to":"f\u0074")"), ""},
    {command(R"("from":"m","t\o":"ft")"),
     "invalid JSON: an unknown escape in a string at byte 47, found '\\o\":\"ft\"}'"},
    // Bytes that are not plain in names and values.
    {command("\"from\":\"\xC2\xB5m\",\"to\":\"ft\""), ""},
    {command("\"fr\xC3\xB6m\":\"m\",\"to\":\"ft\""), "unknown field \"fr\xC3\xB6m\""},
    {command(std::string("\"from\":\"m\0\",\"to\":\"ft\"", 21)),
     "invalid JSON: a control character in a string must be escaped at byte 43, found '" +
         std::string("\0\",\"to\":\"ft\"}", 13) + "'"},
    {command(std::string("\"fr\0m\":\"m\",\"to\":\"ft\"", 20)),
     "invalid JSON: a control character in a string must be escaped at byte 37, found '" +
         std::string("\0m\":\"m\",\"to\":\"ft", 16) + "\u2026'"},
    {command("\"from\":\"m\xFF\",\"to\":\"ft\""),
     "invalid JSON: bytes that are not UTF-8 in a string at byte 43, found "
     "'\xFF\",\"to\":\"ft\"}'"},
    // What follows the object, and a brace within a value at the end.
    {command(R"("from":"m","to":"ft"})"),
     "invalid JSON: expected the end of the line after the object at byte 55, found '}'"},
    {R"({"category":"length","input":"1","from":"m","to":"ft"} x)",
     "invalid JSON: expected the end of the line after the object at byte 56, found 'x'"},
    {R"({"category":"length","input":"1","from":"m","to":"ft})",
     "invalid JSON: expected '\"' to end the string at the end of the line"},
    {R"({"category":"length","input":"1","from":"m","to":"ft",})",
     "invalid JSON: expected a field name in double quotes at byte 55, found '}'"},
    {R"({"category":"length","input":"1","from":"m","to":"ft":})",
     "invalid JSON: expected ',' or '}' at byte 54, found ':}'"},
    {R"({"category":"length","input":"1","from":"m","to":"ft"])",
     "invalid JSON: expected ',' or '}' at byte 54, found ']'"},
    {"{\"category\":\"length\",\"input\":\"1\",\"from\":\"m\",\"to\":\"ft\"\v}",
     "invalid JSON: expected ',' or '}' at byte 54, found '\v}'"},
    {"{\"category\":\"length\"\f,\"input\":\"1\",\"from\":\"m\",\"to\":\"ft\"}",
     "invalid JSON: expected ',' or '}' at byte 21, found '\f,\"input\":\"1\",\"f\u2026'"},
    {R"(["category","length","input","1","from","m","to","ft"])", "the line is not a JSON object"},
    {"{}", "missing field \"category\""},
    // A name cut short by a brace at the line's end.
    {R"({"c})", "invalid JSON: expected '\"' to end the string at the end of the line"},
    {R"({"category":"x","input":"1","from":"m","t})",
     "invalid JSON: expected '\"' to end the string at the end of the line"},
    {R"({"category":"x","input":"1","f})",
     "invalid JSON: expected '\"' to end the string at the end of the line"},
    {R"({"category":"x","i})",
     "invalid JSON: expected '\"' to end the string at the end of the line"},
    {R"({"category":"x","separato})",
     "invalid JSON: expected '\"' to end the string at the end of the line"},
};

TEST(CliBatchLineReader, LinesNearlyOfTheUsualShapeGoToTheGeneralReading) {
    for (const QuickCase& c : kNearlyPlainCases) {
        SCOPED_TRACE(c.line);
        BatchLineReader reader;
        EXPECT_EQ(reader.read(c.line), c.problem.empty());
        EXPECT_EQ(reader.problem(), c.problem);
        expectSameAsGeneral(c.line);
    }
}

// The fields as the line gives them, escapes decoded, from both readings; a
// reader keeps no field of the line before.
TEST(CliBatchLineReader, FieldsAreTheLinesTexts) {
    BatchLineReader reader;
    ASSERT_TRUE(reader.read(kPlainLines[2]));
    EXPECT_EQ(reader.field(BatchLineReader::kTo), "nautical mile x");
    EXPECT_EQ(reader.field(BatchLineReader::kFrom), "m");
    EXPECT_EQ(reader.field(BatchLineReader::kInput), "1234567");
    EXPECT_EQ(reader.field(BatchLineReader::kCategory), "length");
    ASSERT_TRUE(reader.has(BatchLineReader::kSeparator));
    EXPECT_EQ(reader.field(BatchLineReader::kSeparator), ".");

    ASSERT_TRUE(reader.read(kPlainLines[0]));
    EXPECT_FALSE(reader.has(BatchLineReader::kSeparator));
    EXPECT_EQ(reader.field(BatchLineReader::kTo), "n mile");
    EXPECT_EQ(reader.field(BatchLineReader::kInput), "1234.5");

    ASSERT_TRUE(reader.read(R"({"\u0063ategory":"len\u0067th","input":"1","from":"m","to":"ft"})"));
    EXPECT_EQ(reader.field(BatchLineReader::kCategory), "length");
    EXPECT_FALSE(reader.has(BatchLineReader::kSeparator));

    ASSERT_FALSE(reader.read(R"({"category":"length","input":"1","from":"m"})"));
    EXPECT_FALSE(reader.has(BatchLineReader::kTo));
    EXPECT_TRUE(reader.has(BatchLineReader::kFrom));
    ASSERT_TRUE(reader.read(kPlainLines[3]));
    EXPECT_EQ(reader.problem(), "");
    EXPECT_EQ(reader.field(BatchLineReader::kTo), "");
}

// A field given twice whose second string stops with a syntax error while it
// is decoded: the buffer that held the first string's decoded text was
// overwritten (and may have moved), so the field is not given, rather than
// given as a view of text that is gone.
TEST(CliBatchLineReader, AFieldWhoseDecodingFailedIsNotGiven) {
    BatchLineReader reader;
    for (const bool firstDecoded : {true, false}) {
        std::string line = R"({"category":"length","input":"1","from":"m","to":")";
        // The first text longer than a string holds in place.
        line += firstDecoded ? R"(abcdefghijklmnopqrstuvwxyz\u0041")"
                             : R"(abcdefghijklmnopqrstuvwxyz")";
        line += R"(,"to":")";
        for (int i = 0; i < 200; ++i) {
            line += R"(\u00e9)"; // more than the first text's buffer holds
        }
        line += R"(\x"})";
        ASSERT_FALSE(reader.read(line));
        EXPECT_EQ(reader.problem().rfind("invalid JSON: ", 0), 0U) << reader.problem();
        EXPECT_FALSE(reader.has(BatchLineReader::kTo)) << firstDecoded;
        EXPECT_TRUE(reader.has(BatchLineReader::kFrom));
        EXPECT_EQ(reader.field(BatchLineReader::kFrom), "m");
    }
}

} // namespace
