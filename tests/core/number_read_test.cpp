// SPDX-License-Identifier: GPL-3.0-or-later
#include "czech_locale.h"
#include "mpfr_reference.h"
#include "tramelo/errors.h"
#include "tramelo/number_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tramelo {
namespace {

const DecimalSeparator kDot;
const DecimalSeparator kComma = DecimalSeparator::fromText(",");

struct ReadCase {
    // A std::string rather than a C string, so that a row can hold a NUL byte.
    std::string text;
    DecimalSeparator separator;
    // The decimal whose nearest extended value the text reads as; nullopt:
    // not a number.
    std::optional<std::string> expected;
};

// gtest finds this function by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. Failure messages then show the text and separator instead of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" sep \"" << c.separator.text() << '"';
}

// Names a row after its text, spelt out: "-1.5" is minus_1_point_5, a
// non-ASCII or control byte its hex code ("1\0" is 1_x00).
std::string nameOfRow(const ::testing::TestParamInfo<ReadCase>& row) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    // Puts an underscore before each word but the first. An empty word adds just the underscore,
    // which is how a run of letters and digits is opened.
    const auto word = [&name](std::string_view w) {
        if (!name.empty()) {
            name += '_';
        }
        name += w;
    };
    bool inRun = false; // inside a run of letters and digits
    for (const char c : row.param.text) {
        // std::isalnum has no defined result for a negative char, hence the cast. The limit of
        // 0x80 keeps out bytes that some locale counts as letters, because gtest takes ASCII
        // letters, digits and underscores in a name.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            if (!inRun) {
                word("");
            }
            name += c;
            inRun = true;
            continue;
        }
        inRun = false;
        switch (c) {
        case ' ':
            word("blank");
            break;
        case '.':
            word("point");
            break;
        case ',':
            word("comma");
            break;
        case '+':
            word("plus");
            break;
        case '-':
            word("minus");
            break;
        default:
            // Two hex digits, high half first: a tab, 0x09, becomes x09.
            word(std::string{'x', kHex[byte >> 4U], kHex[byte & 0xFU]});
        }
    }
    // gtest accepts neither an empty name nor two equal ones in a suite. A new row must therefore
    // also differ in its spelt-out form: the text "minus" would collide with "-".
    return name.empty() ? "empty" : name;
}

class ReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTable, ReadsExactlyOrRejects) {
    const ReadCase& c = GetParam();
    const ReadResult result = scanNumber(c.text, c.separator);
    // For a rejected text just the status is checked; the value that comes with it is left open.
    if (!c.expected) {
        EXPECT_EQ(result.status, ReadStatus::NotANumber);
        return;
    }
    // An ASSERT, since the bits mean nothing to compare when the text was rejected.
    ASSERT_EQ(result.status, ReadStatus::Ok);
    // The bits: a -0 must not read as +0.
    EXPECT_EQ(result.value.bits(), reference::nearest(*c.expected).bits()) << *c.expected;
}

// Marks a text that must be rejected. It is no floating-point NaN: the text "nan" is itself one of
// the rejected rows.
const std::optional<std::string> kNaN = std::nullopt;

// One digit or separator is enough for a number, so "." is 0 while "+" is rejected. An exponent
// mark without digits is ignored, as in "2E+". Blanks may surround the number, but tabs and
// no-break spaces may not. Leading zeros in the exponent do not count, so 1e0500 reads, while
// 1e05000 and 1e-5000 are rejected for the exponent's size, the second although its value would
// merely underflow.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ReadTable,
    ::testing::Values(
        ReadCase{"12", kDot, "12"}, ReadCase{"  12  ", kDot, "12"}, ReadCase{"+12", kDot, "12"},
        ReadCase{"0012.000", kDot, "12"}, ReadCase{"-1.5", kDot, "-1.5"},
        ReadCase{"+.5", kDot, "0.5"}, ReadCase{"5.", kDot, "5"}, ReadCase{".", kDot, "0"},
        ReadCase{"-.", kDot, "-0"}, ReadCase{"-0", kDot, "-0"}, ReadCase{"-0.000", kDot, "-0"},
        ReadCase{"1e3", kDot, "1000"}, ReadCase{"1E+3", kDot, "1000"},
        ReadCase{"1e0000000000003", kDot, "1000"}, ReadCase{"1e-3", kDot, "1e-3"},
        ReadCase{".e5", kDot, "0"}, ReadCase{"2e", kDot, "2"}, ReadCase{"2E+", kDot, "2"},
        ReadCase{"2E-", kDot, "2"}, ReadCase{"1609.344", kDot, "1609.344"},
        ReadCase{"0.1", kDot, "0.1"}, ReadCase{"1e500", kDot, "1e500"},
        ReadCase{"1e0500", kDot, "1e500"}, ReadCase{"-1e4000", kDot, "-1e4000"},
        ReadCase{"1e4932", kDot, "1e4932"}, ReadCase{"1e-400", kDot, "1e-400"},
        ReadCase{"12.5e-1", kDot, "1.25"},
        // not numbers
        ReadCase{"", kDot, kNaN}, ReadCase{"   ", kDot, kNaN}, ReadCase{"+", kDot, kNaN},
        ReadCase{"-", kDot, kNaN}, ReadCase{"e5", kDot, kNaN}, ReadCase{"1 e3", kDot, kNaN},
        ReadCase{"1 000", kDot, kNaN}, ReadCase{"1,000", kDot, kNaN}, ReadCase{"1.2.3", kDot, kNaN},
        ReadCase{"--1", kDot, kNaN}, ReadCase{"+-1", kDot, kNaN}, ReadCase{"- 1", kDot, kNaN},
        ReadCase{"1-", kDot, kNaN}, ReadCase{"0x10", kDot, kNaN}, ReadCase{"\t1", kDot, kNaN},
        ReadCase{"1\t", kDot, kNaN},
        ReadCase{"\xC2\xA0"
                 "1",
                 kDot, kNaN},
        ReadCase{"١", kDot, kNaN}, ReadCase{"inf", kDot, kNaN}, ReadCase{"nan", kDot, kNaN},
        ReadCase{"1e4999", kDot, kNaN}, ReadCase{"1.2e4932", kDot, kNaN},
        ReadCase{"1e5000", kDot, kNaN}, ReadCase{"1e05000", kDot, kNaN},
        ReadCase{"1e-5000", kDot, kNaN}, ReadCase{"1e9999", kDot, kNaN},
        ReadCase{std::string("1\0", 2), kDot, kNaN}),
    nameOfRow);

// "1,000" is 1 here and rejected in the table above, because the comma is a decimal separator and
// never groups digits. In the last row the text ends after the first byte of a two-byte separator,
// which must not pass for a match.
INSTANTIATE_TEST_SUITE_P(
    Separator, ReadTable,
    ::testing::Values(ReadCase{"1,5", kComma, "1.5"}, ReadCase{"1.5", kComma, kNaN},
                      ReadCase{",", kComma, "0"}, ReadCase{"-,", kComma, "-0"},
                      ReadCase{"-1,25e2", kComma, "-125"}, ReadCase{"1,000", kComma, "1"},
                      ReadCase{"1٫5", DecimalSeparator::fromText("٫"), "1.5"},
                      ReadCase{"1\xD9", DecimalSeparator::fromText("٫"), kNaN}),
    nameOfRow);

// fromText raises no error: a text that is not exactly one well-formed UTF-8 character gives the
// point. A caller that must report a bad separator has to compare text() with what it passed in.
TEST(DecimalSeparator, OneCharacterOrElseThePoint) {
    EXPECT_EQ(DecimalSeparator().text(), ".");
    EXPECT_EQ(DecimalSeparator::fromText(",").text(), ",");
    EXPECT_EQ(DecimalSeparator::fromText("٫").text(), "٫");
    EXPECT_EQ(DecimalSeparator::fromText("").text(), ".");
    EXPECT_EQ(DecimalSeparator::fromText(",,").text(), ".");
    EXPECT_EQ(DecimalSeparator::fromText("\xFF").text(), ".");
    EXPECT_EQ(DecimalSeparator::fromText("\xD9").text(), ".");             // cut-off sequence
    EXPECT_EQ(DecimalSeparator::fromText("\xC0\x80").text(), ".");         // overlong NUL
    EXPECT_EQ(DecimalSeparator::fromText("\xE0\x80\xAE").text(), ".");     // overlong "."
    EXPECT_EQ(DecimalSeparator::fromText("\xF0\x80\x80\xAE").text(), "."); // overlong "."
    EXPECT_EQ(DecimalSeparator::fromText("\xED\xA0\x80").text(), ".");     // a surrogate
    EXPECT_EQ(DecimalSeparator::fromText("\xF4\x90\x80\x80").text(), "."); // above U+10FFFF
    // U+2024 looks like a point but is kept as its own character, with its three bytes unchanged.
    EXPECT_EQ(DecimalSeparator::fromText("\xE2\x80\xA4").text(), "\xE2\x80\xA4"); // U+2024
    EXPECT_EQ(DecimalSeparator::fromText("\xF0\x9F\x98\x80").text(), "\xF0\x9F\x98\x80");
}

TEST(DecimalSeparator, ClashesWithTheNumberGrammar) {
    // With "5" as the separator, "155" would read as 1.5 and 1.5 would be
    // written as an integer; a line break would split a line of output.
    const char* const clashing[] = {
        "0",
        "5",
        "9",
        "+",
        "-",
        "e",
        "E",
        " ",
        "\t",
        "\n",
        "\r",
        "\x01",
        "\x7F",
        "\xC2\x85",     // U+0085 NEXT LINE
        "\xC2\xA0",     // U+00A0 NO-BREAK SPACE
        "\xE2\x80\xAF", // U+202F NARROW NO-BREAK SPACE
        "\xE2\x80\x83", // U+2003 EM SPACE
        "\xE2\x80\xA8", // U+2028 LINE SEPARATOR
        "\xE3\x80\x80", // U+3000 IDEOGRAPHIC SPACE
        "'",
        "\"",
    };
    for (const char* text : clashing) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        const DecimalSeparator separator = DecimalSeparator::fromText(text);
        // Shows that fromText took the character as it is. Had it fallen back to the point, the
        // next check would judge the point instead. Accepting a separator and finding that it
        // clashes are separate steps.
        ASSERT_EQ(separator.text(), text);
        EXPECT_TRUE(separator.clashesWithNumbers());
    }
    // Letters and symbols outside the number grammar may serve, even "x": a digit, a sign, the
    // exponent mark, blanks, control characters and quotes are what clash.
    const char* const usable[] = {".", ",", "\xD9\xAB",     "\xC2\xB7",        "/",
                                  "_", "x", "\xE2\x80\xA4", "\xF0\x9F\x98\x80"};
    for (const char* text : usable) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_FALSE(DecimalSeparator::fromText(text).clashesWithNumbers());
    }
}

TEST(ReadNumber, RaisesWithTheWholeTextInTheMessage) {
    // The 300 characters show that the message is not cut short, and the blank and tab rows that
    // the text is quoted untrimmed.
    const std::string texts[] = {"abc", "   ", "\t1", "1 000", std::string(300, 'x')};
    for (const std::string& text : texts) {
        try {
            (void)readNumber(text, kDot);
            ADD_FAILURE() << "no error for \"" << text << '"';
        } catch (const EConvertError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "'" + text + "' is not a valid floating point value");
            EXPECT_STREQ(error.kind(), "EConvertError");
        }
    }
    EXPECT_EQ(readNumber(" 12 ", kDot), Extended(12.0));

    // The literal is split because "\02" would be one octal escape, and the length is given
    // because the constructor from a C string would stop at the NUL.
    const std::string withNul("1\0"
                              "2",
                              3);
    try {
        (void)readNumber(withNul, kDot);
        ADD_FAILURE() << "no error for a text with a NUL";
    } catch (const EConvertError& error) {
        // what() is a C string and would seem to end at the NUL, so message() is compared here.
        EXPECT_EQ(error.message(), "'" + withNul + "' is not a valid floating point value");
    }
}

// Correct rounding to the 64-bit significand, also where only a digit far
// behind the first ones decides.
TEST(ReadNumber, RoundsCorrectlyAtHalfwayPoints) {
    const Extended two64(18446744073709551616.0); // 2^64: neighbours 2 apart
    const Extended two(2.0);
    const Extended four(4.0);
    // 2^64 + 1 lies midway between 2^64 and 2^64 + 2, whose significands are 2^63 and 2^63 + 1;
    // the even one is the lower. For 2^64 + 3 the even one is 2^64 + 4, so that tie goes up.
    EXPECT_EQ(readNumber("18446744073709551617", kDot), two64);        // tie to even
    EXPECT_EQ(readNumber("18446744073709551619", kDot), two64 + four); // tie to even, up
    const std::string zeros(4000, '0');
    // A single digit after 4000 zeros lifts the value over the tie. A reader that drops digits
    // beyond some fixed count would return 2^64 instead; the next line has the same zeros without
    // that digit and stays a tie.
    EXPECT_EQ(readNumber("18446744073709551617." + zeros + "1", kDot), two64 + two);
    EXPECT_EQ(readNumber("18446744073709551617." + zeros, kDot), two64);
    EXPECT_EQ(readNumber("18446744073709551616" + zeros + "9e-4001", kDot), two64);
    // Just below the midpoint 2^64 + 3, by 10^-4000.
    EXPECT_EQ(readNumber("18446744073709551618." + std::string(4000, '9'), kDot), two64 + two);
}

TEST(ReadNumber, GradualUnderflow) {
    // A zero exponent field with a significand of 1 is the smallest subnormal, about 3.65e-4951.
    // Half of it, about 1.82e-4951, divides the texts below: 2e-4951 rounds up to it and 1.8e-4951
    // down to zero.
    const Extended tiniest = Extended::fromBits({0, 1});
    EXPECT_EQ(readNumber("3.6451995318824746025e-4951", kDot), tiniest);
    EXPECT_EQ(readNumber("2e-4951", kDot), tiniest);
    EXPECT_EQ(readNumber("1.8e-4951", kDot), Extended());
    EXPECT_EQ(readNumber("1e-4952", kDot), Extended());
    // Underflow keeps the sign. The sign bit is tested because -0 and +0 compare equal.
    EXPECT_TRUE(readNumber("-1e-4952", kDot).signBit());
    const Extended smallestNormal = Extended::fromBits({1, std::uint64_t{1} << 63U});
    EXPECT_EQ(readNumber("3.3621031431120935063e-4932", kDot), smallestNormal);
    // The largest subnormal, and texts just either side of the halfway point
    // between it and the smallest normal number (3.36210314311209350608042e-4932).
    const Extended largestSubnormal = Extended::fromBits({0, ~std::uint64_t{0} >> 1U});
    EXPECT_EQ(readNumber("3.36210314311209350590e-4932", kDot), largestSubnormal);
    EXPECT_EQ(readNumber("3.3621031431120935060804e-4932", kDot), largestSubnormal);
    EXPECT_EQ(readNumber("3.3621031431120935060805e-4932", kDot), smallestNormal);
}

TEST(ReadNumber, DigitStringBeyondTheExtendedRangeIsNotANumber) {
    const std::string zeros4932(4932, '0');
    // D = 10^4932 fits; D = 2 * 10^4932 does not, whatever the exponent.
    EXPECT_EQ(readNumber("1" + zeros4932 + "e-4932", kDot), Extended(1.0));
    // D is the digit string taken as an integer, without point or exponent. It must itself fit the
    // extended range, so this text is rejected although its value is 2.
    EXPECT_EQ(scanNumber("2" + zeros4932 + "e-4932", kDot).status, ReadStatus::NotANumber);
    // D is zero here however many digits are written, so the length by itself is no reason to
    // reject.
    EXPECT_EQ(scanNumber("." + zeros4932 + "00", kDot).status, ReadStatus::Ok);
    EXPECT_EQ(scanNumber("1" + zeros4932 + "0e-4933", kDot).status, ReadStatus::NotANumber);
    // Leading zeros don't count towards D's size.
    EXPECT_EQ(readNumber(zeros4932 + zeros4932 + "7", kDot), Extended(7.0));
}

TEST(ReadNumber, AMegabyteOfDigits) {
    // D counts the fraction's digits too, so a long fraction is beyond the
    // extended range as well; leading zeros are not part of D.
    const std::string ones(1 << 20, '1');
    EXPECT_EQ(scanNumber(ones, kDot).status, ReadStatus::NotANumber);
    // The value is about 0.11, but D has 1048576 digits and is far beyond the range.
    EXPECT_EQ(scanNumber("0." + ones, kDot).status, ReadStatus::NotANumber);
    EXPECT_EQ(scanNumber(ones + "e-4999", kDot).status, ReadStatus::NotANumber);
    // D is 1 here, so the text is accepted; its value of 10^-1048577 then underflows to zero.
    EXPECT_EQ(readNumber("." + std::string(1 << 20, '0') + "1", kDot), Extended());
    EXPECT_EQ(readNumber(std::string(1 << 20, '0') + "12", kDot), Extended(12.0));
    // 4932 threes make D about 3.3e4931, still in range, and enough digits to round to the same
    // number as 1 / 3.
    EXPECT_EQ(readNumber("0." + std::string(4932, '3'), kDot), Extended(1.0) / Extended(3.0));
}

using ReadUnderCzechLocale = CzechLocale;

// In a Czech locale the C library's own number functions expect a comma. The reader must go by its
// separator argument alone, so the point still reads and the comma is rejected unless it was asked
// for.
TEST_F(ReadUnderCzechLocale, IgnoresTheProcessLocale) {
    EXPECT_EQ(readNumber("1609.344", kDot), reference::nearest("1609.344"));
    EXPECT_EQ(scanNumber("1609,344", kDot).status, ReadStatus::NotANumber);
    EXPECT_EQ(readNumber("1609,344", kComma), reference::nearest("1609.344"));
    EXPECT_EQ(readNumber("1e-3", kDot), reference::nearest("1e-3"));
}

} // namespace
} // namespace tramelo
