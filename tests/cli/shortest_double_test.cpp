// SPDX-License-Identifier: GPL-3.0-or-later
// writeShortest against std::to_chars, whose text it must repeat byte for
// byte: doubles of every binary exponent, doubles at and beside short
// decimals, where the shortest text is shortest, and the edges of the way it
// takes for doubles from 2^-36 to 2^52 (the ends of that range, every count
// of digits and of trailing zeros, ties between two 17-digit decimals).
#include "tramelo/cli/shortest_double.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

using tramelo::cli::kShortestDoubleMaxChars;
using tramelo::cli::writeShortest;

// The first few mismatches are reported; the count is what matters. A
// mismatch is also a write beyond the room writeShortest is given, which
// bytes after that room, filled beforehand, show in every build.
class Comparison {
public:
    void check(double value) {
        constexpr std::size_t kRoom = kShortestDoubleMaxChars;
        std::array<char, kRoom + 16> ours{};
        ours.fill('#');
        std::array<char, 64> theirs{};
        const std::string_view got(
            ours.data(), static_cast<std::size_t>(writeShortest(ours.data(), value) - ours.data()));
        const char* const end =
            std::to_chars(theirs.data(), theirs.data() + theirs.size(), value).ptr;
        const std::string_view expected(theirs.data(),
                                        static_cast<std::size_t>(end - theirs.data()));
        const std::string_view after(ours.data() + kRoom, ours.size() - kRoom);
        ++checked_;
        if ((got != expected || after.find_first_not_of('#') != std::string_view::npos) &&
            ++mismatches_ <= 10) {
            ADD_FAILURE() << "bits " << std::hex << std::bit_cast<std::uint64_t>(value) << ": "
                          << got << ", std::to_chars " << expected << ", past the room " << after;
        }
    }
    [[nodiscard]] int mismatches() const noexcept { return mismatches_; }
    [[nodiscard]] int checked() const noexcept { return checked_; }

private:
    int checked_ = 0;
    int mismatches_ = 0;
};

// Fixed pseudo-random bits, the same on every run.
class Bits {
public:
    std::uint64_t next() noexcept {
        state_ = state_ * 6364136223846793005U + 1442695040888963407U;
        return state_ ^ (state_ >> 29U);
    }

private:
    std::uint64_t state_ = 0x853c49e6748fea9bU;
};

TEST(CliShortestDouble, EveryBinaryExponentAsStdToChars) {
    Comparison comparison;
    Bits bits;
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52U) - 1;
    for (std::uint64_t biased = 0; biased < 0x7FF; ++biased) {
        for (int i = 0; i < 40; ++i) {
            std::uint64_t fraction = bits.next() & kFraction;
            if (i == 0) {
                fraction = 0; // a power of two: the spacing below is half
            } else if (i == 1) {
                fraction = kFraction;
            } else if (i == 2) {
                fraction = 1;
            }
            const double value = std::bit_cast<double>((biased << 52U) | fraction);
            comparison.check(value);
            comparison.check(-value);
        }
    }
    EXPECT_EQ(comparison.mismatches(), 0) << "of " << comparison.checked();
}

TEST(CliShortestDouble, ShortDecimalsAndTheirNeighboursAsStdToChars) {
    Comparison comparison;
    Bits bits;
    for (int digits = 1; digits <= 17; ++digits) {
        for (int exponent = -14; exponent <= 22; ++exponent) {
            for (int i = 0; i < 60; ++i) {
                std::string text = std::to_string(1 + bits.next() % 9);
                for (int d = 1; d < digits; ++d) {
                    text += std::to_string(i == 0 ? 9 : i == 1 ? 0 : bits.next() % 10);
                }
                text += 'e' + std::to_string(exponent - digits + 1);
                double value = 0.0;
                std::from_chars(text.data(), text.data() + text.size(), value);
                comparison.check(value);
                comparison.check(std::nextafter(value, 0.0));
                comparison.check(std::nextafter(value, std::numeric_limits<double>::infinity()));
            }
        }
    }
    // Values the batch writes often: integers, halves, powers of ten and two.
    for (int n = -2000; n <= 2000; ++n) {
        comparison.check(n);
        comparison.check(n + 0.5);
        comparison.check(std::ldexp(1.0, n / 4));
    }
    for (const double value :
         {1e15, 1e16, 1e17, 1e18, 9007199254740992.0, 9007199254740994.0, 123456789012345680.0, 0.1,
          0.2, 0.3, 1e-10, 9.999999999999999e-11, 1609.344, 0.8689762419006479, 0.45359237}) {
        comparison.check(value);
    }
    EXPECT_EQ(comparison.mismatches(), 0) << "of " << comparison.checked();
}

TEST(CliShortestDouble, TextsOfEverydayDoubles) {
    const struct {
        double value;
        std::string_view text;
    } cases[] = {
        {0.5, "0.5"},
        {-2.25, "-2.25"},
        {1234.5, "1234.5"},
        {1e-05, "1e-05"},
        {0.0254, "0.0254"},
        {0.001, "0.001"},
        {1072.7681329849156, "1072.7681329849156"},
        {-3.2808398950131235, "-3.2808398950131235"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1e+15"},
        {1e-11, "1e-11"},
        {4503599627370495.5, "4503599627370495.5"},
    };
    for (const auto& c : cases) {
        std::array<char, kShortestDoubleMaxChars> text{};
        const std::string_view got(
            text.data(),
            static_cast<std::size_t>(writeShortest(text.data(), c.value) - text.data()));
        EXPECT_EQ(got, c.text);
    }
}

TEST(CliShortestDouble, EdgesOfTheExactWayAsStdToChars) {
    Comparison comparison;
    Bits bits;
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52U) - 1;
    // Many doubles of each binary exponent around and inside the range
    // 2^-36 to 2^52, the fractions at both ends among them.
    for (std::uint64_t biased = 980; biased <= 1080; ++biased) {
        for (int i = 0; i < 2000; ++i) {
            std::uint64_t fraction = bits.next() & kFraction;
            if (i < 3) {
                fraction = static_cast<std::uint64_t>(i);
            } else if (i < 6) {
                fraction = kFraction - static_cast<std::uint64_t>(i - 3);
            }
            const double value = std::bit_cast<double>((biased << 52U) | fraction);
            comparison.check(value);
            comparison.check(-value);
        }
    }
    // Every count of significant digits, so every count of trailing zeros
    // in 17 digits, at every decimal exponent in and beside the range: fixed
    // forms with and without a point, below 1 and integers, and scientific
    // ones; with the doubles beside them.
    for (int digits = 1; digits <= 17; ++digits) {
        for (int exponent = -13; exponent <= 17; ++exponent) {
            for (const std::string_view pattern :
                 {"12345678901234567", "99999999999999999", "10000000000000001",
                  "50000000000000005", "31415926535897932"}) {
                std::string text(pattern.substr(0, static_cast<std::size_t>(digits)));
                if (text.back() == '0') {
                    text.back() = '7';
                }
                text += 'e' + std::to_string(exponent - digits + 1);
                double value = 0.0;
                std::from_chars(text.data(), text.data() + text.size(), value);
                double below = value;
                double above = value;
                comparison.check(value);
                for (int step = 0; step < 3; ++step) {
                    below = std::nextafter(below, 0.0);
                    above = std::nextafter(above, std::numeric_limits<double>::infinity());
                    comparison.check(below);
                    comparison.check(above);
                }
            }
        }
    }
    // Powers of ten and of two beside the range and in it, and their
    // neighbours: where the digit count changes and where the double below
    // is half as far.
    for (int exponent = -15; exponent <= 18; ++exponent) {
        const std::string text = "1e" + std::to_string(exponent);
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        for (const double power : {value, std::ldexp(1.0, 3 * exponent + 5)}) {
            double below = power;
            double above = power;
            comparison.check(power);
            for (int step = 0; step < 4; ++step) {
                below = std::nextafter(below, 0.0);
                above = std::nextafter(above, std::numeric_limits<double>::infinity());
                comparison.check(below);
                comparison.check(above);
            }
        }
    }
    // From 2^50 to 2^51 a double with an odd significand lies exactly
    // halfway between two 17-digit decimals, both of which read back: the
    // even one is written.
    for (std::uint64_t i = 0; i < 4000; ++i) {
        const std::uint64_t odd = 2 * (i * 2654435761U % (std::uint64_t{1} << 51U)) + 1;
        comparison.check(std::ldexp(static_cast<double>((std::uint64_t{1} << 52U) | odd), -2));
        comparison.check(
            std::ldexp(static_cast<double>((std::uint64_t{1} << 52U) | (2 * i + 1)), -2));
    }
    EXPECT_EQ(comparison.mismatches(), 0) << "of " << comparison.checked();
}

} // namespace
