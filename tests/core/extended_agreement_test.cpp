// SPDX-License-Identifier: GPL-3.0-or-later
// The two implementations of Extended, the x87 long double and MPFR held to
// the 80-bit format, on a fixed table of hard cases: every reading, rule,
// store, writing and operation must give the same bits, texts and faults.
// Built where the target has both (x86); the fuzz target "extended" tries
// further inputs.
#include "extended_probe.h"
#include "tramelo/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace tramelo::probe {
namespace {

const Core& native = nativeCore();
const Core& mpfr = mpfrCore();

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63U;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

std::string describe(ExtendedBits x) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%04x:%016llx", x.signExponent,
                  static_cast<unsigned long long>(x.significand));
    return text;
}

// Texts at the edges of reading: ties, the subnormals, the top of the range,
// long digit strings, zeros.
std::vector<std::string> hardTexts() {
    const std::string zeros4932(4932, '0');
    return {
        "1609.344",
        "0.1",
        "-0",
        ".",
        "1e-400",
        "18446744073709551617", // 2^64 + 1: a tie, to even
        "18446744073709551619", // 2^64 + 3: a tie, to even, up
        "18446744073709551617." + std::string(4000, '0') + "1",
        "18446744073709551618." + std::string(4000, '9'),
        "3.6451995318824746025e-4951",    // the smallest subnormal
        "1.8225997659412373012e-4951",    // half of it: a tie, to zero
        "1.8225997659412373013e-4951",    // just above half: the smallest subnormal
        "2.7e-4951",                      // 3/4 of the smallest: rounds up to it
        "5.5e-4951",                      // 1.51 times the smallest: twice it
        "3.36210314311209350590e-4932",   // the largest subnormal
        "3.3621031431120935060804e-4932", // just below halfway to the smallest normal
        "3.3621031431120935060805e-4932", // just above: the smallest normal
        "3.3621031431120935063e-4932",    // the smallest normal
        "1.18973149535723176502e4932",    // the largest finite number
        "1.189731495357231765053e4932",   // just below halfway beyond it
        "1.189731495357231765054e4932",   // just above: beyond the range, not a number
        "1e4932",
        "1.2e4932",
        "-1e4932",
        "1" + zeros4932 + "e-4932",    // 4933 digits, in range
        "2" + zeros4932 + "e-4932",    // 4933 digits, beyond
        "0." + std::string(4932, '3'), // a long fraction
        "9" + std::string(4932, '9') + "e-9000",
        "1.7976931348623157e308",      // the largest double
        "1.797693134862315807937e308", // just below halfway above it
        "1.797693134862315807938e308", // just above: a store overflows
        "2.4703282292062327208e-324",  // halfway to the smallest subnormal double
        "2.4703282292062327209e-324",  // just above
        "-273.15",
        "-40",
        "1000000000049999995",
    };
}

// Values as encodings: both zeros, the subnormals, the normal range's edges,
// the largest finite number, the double range's edges.
std::vector<ExtendedBits> hardValues() {
    std::vector<ExtendedBits> values{
        {0x0000, 0},                     // +0
        {0x8000, 0},                     // -0
        {0x0000, 1},                     // the smallest subnormal
        {0x8000, 3},                     // -3 × the smallest subnormal
        {0x0000, kAllOnes >> 1U},        // the largest subnormal
        {0x0001, kIntegerBit},           // the smallest normal number
        {0x7FFE, kAllOnes},              // the largest finite number
        {0xFFFE, kAllOnes},              // its negative
        {0x3FFF, kIntegerBit},           // 1
        {0x3FFF, kIntegerBit | 1U},      // the next number above 1
        {0x3FFD, 0xAAAAAAAAAAAAAAABULL}, // 1/3 rounded
        {0x43FE, 0xFFFFFFFFFFFFF800ULL}, // the largest double
        {0x43FE, 0xFFFFFFFFFFFFFC00ULL}, // halfway above it: stores as an overflow
        {0x43FE, 0xFFFFFFFFFFFFFBFFULL}, // just below halfway: stores as the largest
        {0x3BCC, kIntegerBit},           // 2^-1075: halfway to the smallest double
        {0x3BCC, kIntegerBit | 1U},      // just above
        {0x3BCD, 0xC000000000000000ULL}, // 1.5 × 2^-1074: a tie, to even (2^-1073)
        {0x3C00, 0xFFFFFFFFFFFFF800ULL}, // halfway between the largest subnormal
                                         // double and the smallest normal one
        {0x7FFF, kIntegerBit},           // +infinity
    };
    // Doubles, widened.
    for (const double d :
         {0.5e-11, 1e-11, 2.605e-9, 999.9999999999999, 1000.0, 1234.5, 12345678902.5, -1609.344,
          1e300, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min()}) {
        values.push_back(native.fromDouble(d));
    }
    return values;
}

TEST(ExtendedAgreement, TheProbesAreTheTwoImplementations) {
    EXPECT_STREQ(native.name, "native");
    EXPECT_STREQ(mpfr.name, "mpfr");
}

TEST(ExtendedAgreement, Reading) {
    for (const std::string& text : hardTexts()) {
        for (const char* separator : {".", ","}) {
            std::string written = text;
            if (*separator == ',') {
                std::replace(written.begin(), written.end(), '.', ',');
            }
            const DecimalSeparator sep = DecimalSeparator::fromText(separator);
            const Read a = native.read(written, sep);
            const Read b = mpfr.read(written, sep);
            EXPECT_TRUE(a == b) << text.substr(0, 60) << ": " << a.ok << ' ' << describe(a.value)
                                << " and " << b.ok << ' ' << describe(b.value);
        }
    }
    // A few whose outcome the table's comments promise.
    const DecimalSeparator point;
    EXPECT_FALSE(native.read("1.189731495357231765054e4932", point).ok);
    EXPECT_EQ(native.read("1.189731495357231765053e4932", point).value,
              (ExtendedBits{0x7FFE, kAllOnes}));
    EXPECT_EQ(native.read("1.8225997659412373012e-4951", point).value, ExtendedBits{});
    EXPECT_EQ(native.read("5.5e-4951", point).value, (ExtendedBits{0, 2}));
}

// Every value read from the table, and every value of the table, through
// every unit's two rules, each result stored and written.
TEST(ExtendedAgreement, RulesStoresAndWriting) {
    std::vector<ExtendedBits> values = hardValues();
    for (const std::string& text : hardTexts()) {
        const Read read = native.read(text, DecimalSeparator());
        if (read.ok) {
            values.push_back(read.value);
        }
    }
    const DecimalSeparator separators[] = {DecimalSeparator(), DecimalSeparator::fromText(",")};
    const auto same = [&](ExtendedBits x, const std::string& what) {
        EXPECT_EQ(native.store(x), mpfr.store(x)) << what << ' ' << describe(x);
        EXPECT_EQ(native.toDouble(x), mpfr.toDouble(x)) << what << ' ' << describe(x);
        for (const Pattern pattern : {Pattern::Fixed, Pattern::Scientific}) {
            for (const DecimalSeparator separator : separators) {
                EXPECT_EQ(native.write(pattern, x, separator), mpfr.write(pattern, x, separator))
                    << what << ' ' << describe(x);
            }
        }
    };
    for (const ExtendedBits x : values) {
        same(x, "value");
        for (std::size_t unit = 0; unit < allUnits().size(); ++unit) {
            const std::string name(allUnits()[unit].name);
            const ExtendedBits there = native.toBase(unit, x);
            EXPECT_EQ(there, mpfr.toBase(unit, x)) << "to base from " << name << ' ' << describe(x);
            same(there, "to base from " + name);
            const ExtendedBits back = native.fromBase(unit, x);
            EXPECT_EQ(back, mpfr.fromBase(unit, x))
                << "from base to " << name << ' ' << describe(x);
            same(back, "from base to " + name);
        }
    }
}

TEST(ExtendedAgreement, StoresAtTheEdgesOfTheDoubleRange) {
    struct Case {
        ExtendedBits value;
        bool overflow;
        double stored;
    };
    const double largest = std::numeric_limits<double>::max();
    const double tiniest = std::numeric_limits<double>::denorm_min();
    const Case cases[] = {
        {{0x43FE, 0xFFFFFFFFFFFFF800ULL}, false, largest},
        {{0x43FE, 0xFFFFFFFFFFFFFBFFULL}, false, largest},
        {{0xC3FE, 0xFFFFFFFFFFFFFBFFULL}, false, -largest},
        {{0x43FE, 0xFFFFFFFFFFFFFC00ULL}, true, 0.0},
        {{0xC3FE, 0xFFFFFFFFFFFFFC00ULL}, true, 0.0},
        {{0x7FFE, kAllOnes}, true, 0.0},
        {{0x7FFF, kIntegerBit}, true, 0.0},
        {{0x3BCC, kIntegerBit}, false, 0.0},
        {{0xBBCC, kIntegerBit}, false, -0.0},
        {{0x3BCC, kIntegerBit | 1U}, false, tiniest},
        {{0x3BCD, 0xC000000000000000ULL}, false, 2 * tiniest},
        {{0x3C00, 0xFFFFFFFFFFFFF800ULL}, false, std::numeric_limits<double>::min()},
        {{0x3C00, 0xFFFFFFFFFFFFF7FFULL}, false, std::numeric_limits<double>::min() - tiniest},
        {{0x0000, 1}, false, 0.0},
    };
    for (const Case& c : cases) {
        const Stored expected{c.overflow, c.overflow ? 0 : std::bit_cast<std::uint64_t>(c.stored)};
        EXPECT_EQ(native.store(c.value), expected) << describe(c.value);
        EXPECT_EQ(mpfr.store(c.value), expected) << describe(c.value);
    }
}

TEST(ExtendedAgreement, Arithmetic) {
    const std::vector<ExtendedBits> values = hardValues();
    const Operation operations[] = {Operation::Add, Operation::Subtract, Operation::Multiply,
                                    Operation::Divide};
    for (const ExtendedBits a : values) {
        for (const ExtendedBits b : values) {
            for (const Operation operation : operations) {
                EXPECT_EQ(native.compute(operation, a, b), mpfr.compute(operation, a, b))
                    << static_cast<int>(operation) << ' ' << describe(a) << ' ' << describe(b);
            }
        }
    }
    // The largest number doubled leaves the range; the smallest normal
    // halved is a subnormal, exactly.
    EXPECT_EQ(mpfr.compute(Operation::Add, {0x7FFE, kAllOnes}, {0x7FFE, kAllOnes}),
              (ExtendedBits{0x7FFF, kIntegerBit}));
    EXPECT_EQ(mpfr.compute(Operation::Divide, {0x0001, kIntegerBit}, {0x4000, kIntegerBit}),
              (ExtendedBits{0x0000, kIntegerBit >> 1U}));
}

} // namespace
} // namespace tramelo::probe
