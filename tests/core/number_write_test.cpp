// SPDX-License-Identifier: GPL-3.0-or-later
#include "czech_locale.h"
#include "mpfr_reference.h"
#include "row_name.h"
#include "tramelo/errors.h"
#include "tramelo/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tramelo {
namespace {

// Checks the exact text that formatPattern produces for a value, a pattern and a decimal
// separator. One parameterized test compares the text for each table row with the expected string,
// always with kDot, and two tables feed it, one per pattern. The separate tests at the end cover
// other separators, values that are not finite, and independence from the process locale. The rows
// name the pattern themselves, so nothing here checks which pattern suits a value.
const DecimalSeparator kDot;

struct WriteCase {
    const char* name;
    Extended value;
    Pattern pattern;
    // The text starts with a sign column: a space for zero and positive values, or a minus and
    // then a space for negative ones. So 1 gives " 1.00000000000" and -5 gives "- 5.00000000000".
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of WriteCase. The quotes make the leading space visible in a failure report.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << '"' << c.expected << '"';
}

class WriteTable : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTable, WritesThePattern) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(formatPattern(c.pattern, c.value, kDot), c.expected);
}

constexpr Pattern kFixed = Pattern::Fixed;
constexpr Pattern kSci = Pattern::Scientific;

// The values are the doubles that the converter stores, widened.
Extended d(double value) {
    // Widening is exact, so a row keeps whatever error its decimal literal got when it was rounded
    // to a double.
    return value;
}

// The largest finite extended number.
const Extended kLargestExtended = Extended::fromBits({0x7FFE, ~std::uint64_t{0}});

// The last place is worth 1e-11. -6e-12 is 0.6 of it and becomes "- 0.00000000001", while -1e-12
// is 0.1 of it and becomes zero, which also loses its minus. 2.605e-9 is 260.5 units and has to
// give 261. The 18-digit row ends in 680 rather than 678 because doubles of that size are 16
// apart.
INSTANTIATE_TEST_SUITE_P(
    Fixed, WriteTable,
    ::testing::Values(WriteCase{"zero", d(0.0), kFixed, " 0.00000000000"},
                      WriteCase{"minus_zero", d(-0.0), kFixed, " 0.00000000000"},
                      WriteCase{"one", d(1.0), kFixed, " 1.00000000000"},
                      WriteCase{"minus_five", d(-5.0), kFixed, "- 5.00000000000"},
                      WriteCase{"half", d(0.5), kFixed, " 0.50000000000"},
                      WriteCase{"d123_456", d(123.456), kFixed, " 123.45600000000"},
                      WriteCase{"d0_00001", d(0.00001), kFixed, " 0.00001000000"},
                      WriteCase{"two_thirds", d(2.0 / 3.0), kFixed, " 0.66666666667"},
                      WriteCase{"minus_two_thirds", d(-2.0 / 3.0), kFixed, "- 0.66666666667"},
                      WriteCase{"just_below_half_a_unit", d(0.5e-11), kFixed, " 0.00000000000"},
                      WriteCase{"one_unit", d(1e-11), kFixed, " 0.00000000001"},
                      WriteCase{"rounds_up_at_the_18th_digit", d(2.605e-9), kFixed,
                                " 0.00000000261"},
                      WriteCase{"minus_tiny_is_unsigned_zero", d(-1e-12), kFixed, " 0.00000000000"},
                      WriteCase{"minus_six_units", d(-6e-12), kFixed, "- 0.00000000001"},
                      WriteCase{"carry_to_1000", d(999.9999999999999), kFixed, " 1000.00000000000"},
                      WriteCase{"d1000", d(1000.0), kFixed, " 1000.00000000000"},
                      WriteCase{"minus_1000", d(-1000.0), kFixed, "- 1000.00000000000"},
                      WriteCase{"just_below_one", d(0.99999999999499), kFixed, " 0.99999999999"},
                      WriteCase{"rounds_up_to_one", d(0.9999999999995), kFixed, " 1.00000000000"},
                      WriteCase{"smallest_subnormal", d(std::numeric_limits<double>::denorm_min()),
                                kFixed, " 0.00000000000"},
                      WriteCase{"eighteen_digits", d(123456789012345678.0), kFixed,
                                " 123456789012345680.00000000000"}),
    RowName());

// The mantissa has ten decimals and the exponent at least two digits, growing to three or four as
// needed. Rounding can lengthen the mantissa: 9999999999.99 is 9.99999999999 E+09, whose eleventh
// decimal carries through to 10, so the text has to become 1.0000000000 E+10. 12345678902.5 is
// exact in binary, so its rows are true ties and show that halves go away from zero for both
// signs.
INSTANTIATE_TEST_SUITE_P(
    Scientific, WriteTable,
    ::testing::Values(
        WriteCase{"next_double_above_1000", d(std::nextafter(1000.0, 2000.0)), kSci,
                  " 1.0000000000 E+03"},
        WriteCase{"d1000_000001", d(1000.000001), kSci, " 1.0000000010 E+03"},
        WriteCase{"d1234_5", d(1234.5), kSci, " 1.2345000000 E+03"},
        WriteCase{"d1609_344", d(1609.344), kSci, " 1.6093440000 E+03"},
        WriteCase{"minus_1609_344", d(-1609.344), kSci, "- 1.6093440000 E+03"},
        WriteCase{"minus_1000_5", d(-1000.5), kSci, "- 1.0005000000 E+03"},
        WriteCase{"minus_2_5e7", d(-2.5e7), kSci, "- 2.5000000000 E+07"},
        WriteCase{"carry_to_e10", d(9999999999.99), kSci, " 1.0000000000 E+10"},
        WriteCase{"half_rounds_away", d(12345678902.5), kSci, " 1.2345678903 E+10"},
        WriteCase{"minus_half_rounds_away", d(-12345678902.5), kSci, "- 1.2345678903 E+10"},
        WriteCase{"e100", d(1e100), kSci, " 1.0000000000 E+100"},
        WriteCase{"e300", d(1e300), kSci, " 1.0000000000 E+300"},
        WriteCase{"largest_double", d(std::numeric_limits<double>::max()), kSci,
                  " 1.7976931349 E+308"},
        WriteCase{"zero", d(0.0), kSci, " 0.0000000000 E+00"},
        WriteCase{"d0_00125", d(0.00125), kSci, " 1.2500000000 E-03"},
        WriteCase{"extended_e4000", reference::nearest("1e4000"), kSci, " 1.0000000000 E+4000"},
        WriteCase{"minus_largest_extended", -kLargestExtended, kSci, "- 1.1897314954 E+4932"},
        // An integer of 19 digits, so an extended number: at 18
        // digits it is a tie, which goes to the even digit, up
        // here, and the carry reaches the pattern's last place.
        WriteCase{"extended_18_digit_tie", reference::nearest("1000000000049999995"), kSci,
                  " 1.0000000001 E+18"}),
    RowName());

TEST(FormatPattern, WritesTheSeparatorGiven) {
    EXPECT_EQ(formatPattern(kSci, d(1609.344), DecimalSeparator::fromText(",")),
              " 1,6093440000 E+03");
    EXPECT_EQ(formatPattern(kFixed, -1.5, DecimalSeparator::fromText(",")), "- 1,50000000000");
    // This separator takes two bytes in UTF-8, so the writer can't treat the separator as a single
    // char.
    EXPECT_EQ(formatPattern(kFixed, 0.25, DecimalSeparator::fromText("٫")), " 0٫25000000000");
}

TEST(FormatPattern, RejectsValuesThatAreNotFinite) {
    // An exponent field of all ones marks a value that is not finite. With only the top
    // significand bit set it is infinity; the all-ones significand used below makes it a NaN.
    const Extended infinity = Extended::fromBits({0x7FFF, std::uint64_t{1} << 63U});
    EXPECT_THROW((void)formatPattern(kFixed, infinity, kDot), EInvalidOp);
    EXPECT_THROW((void)formatPattern(kSci, -infinity, kDot), EInvalidOp);
    EXPECT_THROW((void)formatPattern(kSci, Extended::fromBits({0x7FFF, ~std::uint64_t{0}}), kDot),
                 EInvalidOp);
}

using WriteUnderCzechLocale = CzechLocale;

// The fixture's name becomes the suite's name, which is why the alias is used here instead of
// CzechLocale itself. The expected texts keep the point because the separator comes from the
// argument.
TEST_F(WriteUnderCzechLocale, IgnoresTheProcessLocale) {
    EXPECT_EQ(formatPattern(kSci, d(1609.344), kDot), " 1.6093440000 E+03");
    EXPECT_EQ(formatPattern(kFixed, d(2.0 / 3.0), kDot), " 0.66666666667");
    // The division is done in extended precision, so this value is not a widened double like the
    // one above.
    EXPECT_EQ(formatPattern(kFixed, Extended(1.0) / Extended(3.0), kDot), " 0.33333333333");
}

} // namespace
} // namespace tramelo
