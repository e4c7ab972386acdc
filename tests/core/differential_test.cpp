// SPDX-License-Identifier: GPL-3.0-or-later
// Compares the reader, the writer and the whole convert command with an
// independent computation in GNU MPFR and GMP on a few thousand random inputs,
// so that a rounding fault cannot hide behind hand-picked cases.
#include "mpfr_reference.h"
#include "tramelo/convert_command.h"
#include "tramelo/errors.h"
#include "tramelo/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace tramelo {
namespace {

using Mpfr = reference::Number;

// Leading zeros are possible, and a count of 0 gives an empty string, which the reading test uses
// for a missing integer or fraction part.
std::string randomDigits(std::mt19937_64& rng, int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) {
        digits.push_back(static_cast<char>('0' + rng() % 10));
    }
    return digits;
}

// Reads ours with the separator and requires the bits MPFR gives for the
// reference text, the same number written for MPFR.
void expectReadsAsMpfr(const std::string& ours, DecimalSeparator separator,
                       const std::string& reference) {
    Mpfr expected = Mpfr::extended();
    ASSERT_TRUE(expected.read(reference)) << reference;
    const ReadResult result = scanNumber(ours, separator);
    ASSERT_EQ(result.status, ReadStatus::Ok) << ours;
    EXPECT_EQ(result.value.bits(), expected.asExtended().bits())
        << ours << " read as " << ::testing::PrintToString(result.value) << ", MPFR "
        << ::testing::PrintToString(expected.asExtended());
}

TEST(Differential, ReadingMatchesMpfrAtExtendedPrecision) {
    // The seed is fixed and the C++ standard defines this generator's sequence, so a failing input
    // comes up again on the next run.
    std::mt19937_64 rng(20261215);
    const DecimalSeparator comma = DecimalSeparator::fromText(",");
    int read = 0;
    for (int i = 0; i < 4000; ++i) {
        const int integerDigits = static_cast<int>(rng() % 25);
        // An empty integer part gets at least one fraction digit, since a text with no digit and
        // no reference value would test nothing here. With an integer part the fraction may be
        // empty, as in "12,e5".
        const int fractionDigits = static_cast<int>(rng() % 25) + (integerDigits == 0 ? 1 : 0);
        // The exponent runs from -4999 to 4999, which reaches past both ends of the extended range
        // without leaving the exponents the reader accepts.
        const int exponent = static_cast<int>(rng() % 9999) - 4999;
        const std::string sign = rng() % 2 != 0U ? "-" : "";
        const std::string integer = randomDigits(rng, integerDigits);
        const std::string fraction = randomDigits(rng, fractionDigits);
        std::string suffix(1, 'e');
        suffix += std::to_string(exponent);
        // The two texts differ in the separator and in the zero MPFR is given for an empty integer
        // part: "-,25e3" here is "-0.25e3" there.
        const std::string ours = sign + integer + "," + fraction + suffix;
        const std::string reference =
            sign + (integer.empty() ? "0" : integer) + "." + fraction + suffix;

        Mpfr expected = Mpfr::extended();
        const bool finite = expected.read(reference);
        const ReadResult result = scanNumber(ours, comma);
        // A value beyond the extended range counts as not a number at the reading stage; the
        // overflow error belongs to later arithmetic and stores.
        if (!finite) {
            EXPECT_EQ(result.status, ReadStatus::NotANumber) << ours;
            continue;
        }
        ASSERT_EQ(result.status, ReadStatus::Ok) << ours;
        // Comparing bits also tells -0 from +0, which an ordinary comparison would take as equal.
        EXPECT_EQ(result.value.bits(), expected.asExtended().bits())
            << ours << " read as " << ::testing::PrintToString(result.value) << ", MPFR "
            << ::testing::PrintToString(expected.asExtended());
        ++read;
    }
    // Few exponents lie high enough to overflow, so well over 3000 of the 4000 texts must reach
    // the comparison. A lower count would mean that the loop mostly skips.
    EXPECT_GT(read, 3000);
}

// Up to 19 significant digits with a power of ten up to 10^27 take a shorter
// way than longer digits or larger powers: both sides of those bounds, held
// against MPFR.
TEST(Differential, ReadingAroundTheExactProductsBoundsMatchesMpfr) {
    std::mt19937_64 rng(20270103);
    int read = 0;
    for (int digits = 1; digits <= 21; ++digits) {
        for (int exponent = -31; exponent <= 31; ++exponent) {
            for (int i = 0; i < 6; ++i) {
                // A first digit that is not zero, so that all of them count.
                std::string text(1, static_cast<char>('1' + rng() % 9));
                text += randomDigits(rng, digits - 1);
                if (i == 0) {
                    text.assign(static_cast<std::size_t>(digits), '9');
                }
                text += 'e';
                text += std::to_string(exponent);
                ASSERT_NO_FATAL_FAILURE(expectReadsAsMpfr(text, DecimalSeparator(), text));
                ++read;
            }
        }
    }
    EXPECT_EQ(read, 21 * 63 * 6);
}

// Decimals as they are typed, up to a little more than 19 significant
// digits: with a separator anywhere among the digits, leading zeros (which
// don't count) and trailing ones (which do until they are trimmed), with and
// without an exponent near the exact powers' bound, blanks and signs, held
// against MPFR. These take the shortest way, or fall back from it near its
// bounds.
TEST(Differential, ReadingOfTypedDecimalsMatchesMpfr) {
    std::mt19937_64 rng(20270104);
    int read = 0;
    for (const char* separatorText : {".", ","}) {
        const DecimalSeparator separator = DecimalSeparator::fromText(separatorText);
        for (int digits = 1; digits <= 22; ++digits) {
            for (int i = 0; i < 40; ++i) {
                std::string body = randomDigits(rng, digits);
                if (i % 4 == 0) {
                    body.replace(body.size() - std::min<std::size_t>(body.size(), 3), 3, "000");
                }
                const std::string zeros(static_cast<std::size_t>(rng() % 4), '0');
                const auto point =
                    static_cast<std::size_t>(rng() % (zeros.size() + body.size() + 1));
                std::string all = zeros + body;
                std::string exponent;
                if (i % 3 != 0) {
                    exponent = (i % 2 != 0 ? "e" : "E") +
                               std::to_string(static_cast<int>(rng() % 63) - 31);
                }
                const std::string sign = i % 5 == 0 ? "-" : (i % 5 == 1 ? "+" : "");
                const std::string blanks = i % 7 == 0 ? "  " : "";
                const std::string ours = blanks + sign + all.substr(0, point) + separatorText +
                                         all.substr(point) + exponent + blanks;
                const std::string reference = (sign == "-" ? "-" : "") + std::string("0") +
                                              all.substr(0, point) + "." + all.substr(point) +
                                              (exponent.empty() ? "" : "e" + exponent.substr(1));
                ASSERT_NO_FATAL_FAILURE(expectReadsAsMpfr(ours, separator, reference));
                ++read;
            }
        }
    }
    EXPECT_EQ(read, 2 * 22 * 40);
}

// The writer's rules computed another way: MPFR gives the 18 significant
// digits, GMP integer arithmetic rounds them half up to the pattern's place.
std::string referenceText(double value, Pattern pattern) {
    std::string out;
    mpz_t digits18, unit, rounded;
    mpz_inits(digits18, unit, rounded, nullptr);
    mpfr_exp_t exponent = 0; // value = 0.d1d2…d18 × 10^exponent
    mpfr_t exact;
    mpfr_init2(exact, 64);
    // A double has 53 significant bits, so it fits the 64 bits exactly. The first rounding happens
    // when the 18 digits are taken, and the half-up rounding below is a second one on those
    // digits.
    mpfr_set_d(exact, std::fabs(value), MPFR_RNDN);
    char* text = mpfr_get_str(nullptr, &exponent, 10, 18, exact, MPFR_RNDN);
    mpz_set_str(digits18, text, 10);
    mpfr_free_str(text);
    mpfr_clear(exact);
    // Zero has no leading digit to place. An exponent of 1 treats it as 0.000 × 10^1, which keeps
    // the shift below small.
    if (value == 0.0) {
        exponent = 1;
    }

    // digits18 × 10^(exponent - 18) rounded to a multiple of 10^-place.
    const long place = pattern == Pattern::Fixed ? 11 : 11 - exponent;
    const long shift = exponent - 18 + place; // digits18 × 10^shift units of 10^-place
    // Reached by the fixed pattern from 10^6 upwards: the 18 digits end at or before the last
    // decimal, so zeros fill the rest and nothing is rounded.
    if (shift >= 0) {
        mpz_ui_pow_ui(unit, 10, static_cast<unsigned long>(shift));
        mpz_mul(rounded, digits18, unit);
    } else {
        mpz_ui_pow_ui(unit, 10, static_cast<unsigned long>(-shift));
        // Doubling both sides keeps the half in integers: with d = 25 and u = 10 it is (50 + 10) /
        // 20 = 3, and with d = 24 it is 58 / 20, floored to 2.
        mpz_mul_ui(rounded, digits18, 2);
        mpz_add(rounded, rounded, unit);
        mpz_mul_ui(unit, unit, 2);
        mpz_fdiv_q(rounded, rounded, unit); // floor((2d + u) / 2u): half up
    }
    char* roundedText = mpz_get_str(nullptr, 10, rounded);
    std::string units = roundedText;
    free(roundedText); // NOLINT(cppcoreguidelines-no-malloc): GMP's allocation
    const bool zero = mpz_sgn(rounded) == 0;
    mpz_clears(digits18, unit, rounded, nullptr);

    // The sign depends on the rounded digits as well: -1e-12 in the fixed pattern is 0.1 units,
    // rounds to zero and loses its minus.
    if (value < 0 && !zero) {
        out.push_back('-');
    }
    out.push_back(' ');
    if (pattern == Pattern::Fixed) {
        // Twelve digits leave one before the point: 86897624190 becomes 086897624190 and is
        // written as 0.86897624190.
        while (units.size() < 12) {
            units.insert(units.begin(), '0');
        }
        out += units.substr(0, units.size() - 11) + "." + units.substr(units.size() - 11);
        return out;
    }
    // MPFR puts the point before the first digit and the pattern puts it after, hence one less:
    // 0.1609344 × 10^4 is 1.609344 E+03.
    long written = exponent - 1;
    if (units.size() == 12) { // 9.99…95 became 10.0000000000
        units.pop_back();
        ++written;
    }
    // A zero comes out of GMP as the single digit "0", so the eleven digits and the exponent +00
    // are set by hand.
    if (zero) {
        units = std::string(11, '0');
        written = 0;
    }
    char exponentText[32];
    std::snprintf(exponentText, sizeof exponentText, "%c%02ld", written < 0 ? '-' : '+',
                  std::labs(written));
    return out + units.substr(0, 1) + "." + units.substr(1) + " E" + exponentText;
}

TEST(Differential, WritingMatchesAnIndependentRounding) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> smallExponent(-14.0, 3.0);
    const DecimalSeparator dot;
    for (int i = 0; i < 4000; ++i) {
        double value = 0;
        if (i % 2 == 0) {
            value = std::bit_cast<double>(rng()); // any bit pattern
            if (!std::isfinite(value)) {
                continue;
            }
        } else { // magnitudes where the fixed pattern shows digits
            // The range starts at 10^-14, below the last fixed decimal, so values that round to
            // zero or to a single last digit occur too.
            value = std::pow(10.0, smallExponent(rng)) * (rng() % 2 != 0U ? -1 : 1);
        }
        for (Pattern pattern : {Pattern::Fixed, Pattern::Scientific}) {
            if (pattern == Pattern::Fixed && std::fabs(value) > 1e20) {
                continue; // long integer parts: covered by the table tests
            }
            EXPECT_EQ(formatPattern(pattern, value, dot), referenceText(value, pattern))
                << std::hexfloat << value;
        }
    }
}

TEST(Differential, ConversionsMatchMpfrStepByStep) {
    std::mt19937_64 rng(42);
    for (int i = 0; i < 3000; ++i) {
        // The remainders are taken of the 64-bit draws, so that every target
        // draws the same cases; each is below the size, which a 32-bit
        // size_t holds.
        const CategoryInfo& info =
            categories()[static_cast<std::size_t>(rng() % categories().size())];
        const Unit& from = info.units[static_cast<std::size_t>(rng() % info.units.size())];
        const Unit& to = info.units[static_cast<std::size_t>(rng() % info.units.size())];
        const std::string input = randomDigits(rng, 1 + static_cast<int>(rng() % 17)) + "e" +
                                  std::to_string(static_cast<int>(rng() % 640) - 320);

        // to base in extended, rounded to double, from base in extended,
        // rounded to double: each step one MPFR operation with its rounding.
        Mpfr number = Mpfr::extended();
        ASSERT_TRUE(number.read(input));
        const auto apply = [](Mpfr& target, const Unit& unit, Extended x, bool toBase) {
            // The constants from their decimals, rounded here.
            Mpfr factor = Mpfr::extended();
            Mpfr offset = Mpfr::extended();
            factor.read(unit.factor.empty() ? "1" : std::string(unit.factor));
            offset.read(unit.offset.empty() ? "0" : std::string(unit.offset));
            target.set(x);
            if (unit.rule == Rule::Scale) {
                return target.compute([&](mpfr_ptr v) {
                    return toBase ? mpfr_mul(v, v, factor.get(), MPFR_RNDN)
                                  : mpfr_div(v, v, factor.get(), MPFR_RNDN);
                });
            }
            if (unit.rule == Rule::Affine) {
                if (toBase) {
                    return target.compute([&](mpfr_ptr v) {
                        return mpfr_sub(v, v, offset.get(), MPFR_RNDN);
                    }) && target.compute([&](mpfr_ptr v) {
                        return mpfr_div(v, v, factor.get(), MPFR_RNDN);
                    });
                }
                return target.compute([&](mpfr_ptr v) {
                    return mpfr_mul(v, v, factor.get(), MPFR_RNDN);
                }) && target.compute([&](mpfr_ptr v) {
                    return mpfr_add(v, v, offset.get(), MPFR_RNDN);
                });
            }
            return true;
        };
        Mpfr base = Mpfr::extended();
        Mpfr baseDouble = Mpfr::binary64();
        bool finite =
            apply(base, from, number.asExtended(), true) && baseDouble.set(base.asExtended());
        Mpfr result = Mpfr::extended();
        Mpfr resultDouble = Mpfr::binary64();
        finite = finite && apply(result, to, baseDouble.asDouble(), false) &&
                 resultDouble.set(result.asExtended());

        ConvertCommand command;
        const ConvertRequest request{info.id, input, from.name, to.name, DecimalSeparator()};
        if (!finite) {
            EXPECT_THROW((void)command.run(request), EOverflow)
                << input << ' ' << from.name << " -> " << to.name;
            continue;
        }
        (void)command.run(request);
        EXPECT_EQ(command.baseValue(), baseDouble.asDouble()) << input << ' ' << from.name;
        EXPECT_EQ(command.resultValue(), resultDouble.asDouble())
            << input << ' ' << from.name << " -> " << to.name;
    }
}

} // namespace
} // namespace tramelo
