// SPDX-License-Identifier: GPL-3.0-or-later
#include "czech_locale.h"
#include "row_name.h"
#include "tramelo/errors.h"
#include "tramelo/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tramelo {
namespace {

const DecimalSeparator kDot;

struct WriteCase {
    const char* name;
    long double value;
    Pattern pattern;
    std::string expected;
};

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
long double d(double value) {
    return value;
}

INSTANTIATE_TEST_SUITE_P(
    Fixed, WriteTable,
    ::testing::Values(WriteCase{"zero", 0.0L, kFixed, " 0.00000000000"},
                      WriteCase{"minus_zero", -0.0L, kFixed, " 0.00000000000"},
                      WriteCase{"one", 1.0L, kFixed, " 1.00000000000"},
                      WriteCase{"minus_five", -5.0L, kFixed, "- 5.00000000000"},
                      WriteCase{"half", 0.5L, kFixed, " 0.50000000000"},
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
                      WriteCase{"d1000", 1000.0L, kFixed, " 1000.00000000000"},
                      WriteCase{"minus_1000", -1000.0L, kFixed, "- 1000.00000000000"},
                      WriteCase{"just_below_one", d(0.99999999999499), kFixed, " 0.99999999999"},
                      WriteCase{"rounds_up_to_one", d(0.9999999999995), kFixed, " 1.00000000000"},
                      WriteCase{"smallest_subnormal", std::numeric_limits<double>::denorm_min(),
                                kFixed, " 0.00000000000"},
                      WriteCase{"eighteen_digits", d(123456789012345678.0), kFixed,
                                " 123456789012345680.00000000000"}),
    RowName());

INSTANTIATE_TEST_SUITE_P(
    Scientific, WriteTable,
    ::testing::Values(WriteCase{"next_double_above_1000", std::nextafter(1000.0, 2000.0), kSci,
                                " 1.0000000000 E+03"},
                      WriteCase{"d1000_000001", d(1000.000001), kSci, " 1.0000000010 E+03"},
                      WriteCase{"d1234_5", d(1234.5), kSci, " 1.2345000000 E+03"},
                      WriteCase{"d1609_344", d(1609.344), kSci, " 1.6093440000 E+03"},
                      WriteCase{"minus_1609_344", d(-1609.344), kSci, "- 1.6093440000 E+03"},
                      WriteCase{"minus_1000_5", d(-1000.5), kSci, "- 1.0005000000 E+03"},
                      WriteCase{"minus_2_5e7", d(-2.5e7), kSci, "- 2.5000000000 E+07"},
                      WriteCase{"carry_to_e10", d(9999999999.99), kSci, " 1.0000000000 E+10"},
                      WriteCase{"half_rounds_away", d(12345678902.5), kSci, " 1.2345678903 E+10"},
                      WriteCase{"minus_half_rounds_away", d(-12345678902.5), kSci,
                                "- 1.2345678903 E+10"},
                      WriteCase{"e100", d(1e100), kSci, " 1.0000000000 E+100"},
                      WriteCase{"e300", d(1e300), kSci, " 1.0000000000 E+300"},
                      WriteCase{"largest_double", std::numeric_limits<double>::max(), kSci,
                                " 1.7976931349 E+308"},
                      WriteCase{"zero", 0.0L, kSci, " 0.0000000000 E+00"},
                      WriteCase{"d0_00125", d(0.00125), kSci, " 1.2500000000 E-03"},
                      WriteCase{"extended_e4000", 1e4000L, kSci, " 1.0000000000 E+4000"},
                      WriteCase{"minus_largest_extended", -std::numeric_limits<long double>::max(),
                                kSci, "- 1.1897314954 E+4932"}),
    RowName());

TEST(FormatPattern, WritesTheSeparatorGiven) {
    EXPECT_EQ(formatPattern(kSci, d(1609.344), DecimalSeparator::fromText(",")),
              " 1,6093440000 E+03");
    EXPECT_EQ(formatPattern(kFixed, -1.5L, DecimalSeparator::fromText(",")), "- 1,50000000000");
    EXPECT_EQ(formatPattern(kFixed, 0.25L, DecimalSeparator::fromText("٫")), " 0٫25000000000");
}

TEST(FormatPattern, RejectsValuesThatAreNotFinite) {
    EXPECT_THROW((void)formatPattern(kFixed, std::numeric_limits<long double>::infinity(), kDot),
                 EInvalidOp);
    EXPECT_THROW((void)formatPattern(kSci, std::numeric_limits<long double>::quiet_NaN(), kDot),
                 EInvalidOp);
}

using WriteUnderCzechLocale = CzechLocale;

TEST_F(WriteUnderCzechLocale, IgnoresTheProcessLocale) {
    EXPECT_EQ(formatPattern(kSci, d(1609.344), kDot), " 1.6093440000 E+03");
    EXPECT_EQ(formatPattern(kFixed, d(2.0 / 3.0), kDot), " 0.66666666667");
    EXPECT_EQ(formatPattern(kFixed, 1.0L / 3.0L, kDot), " 0.33333333333");
}

} // namespace
} // namespace tramelo
