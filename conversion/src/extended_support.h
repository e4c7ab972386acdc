// SPDX-License-Identifier: GPL-3.0-or-later
// What the two implementations of Extended share: the canonical encodings,
// and the plain decimal texts that they hand to the libraries.
#pragma once

#include "tramelo/extended.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <span>
#include <string_view>

namespace tramelo::extended_support {

constexpr std::uint16_t kExponentMask = 0x7FFFU;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63U;
// The quiet NaN that every NaN is encoded as.
constexpr ExtendedBits kQuietNaN{kExponentMask, kIntegerBit | (kIntegerBit >> 1U)};

// The integer bit as the exponent field says: clear for zero and the
// subnormals, set for everything else.
constexpr ExtendedBits canonicalIntegerBit(ExtendedBits bits) noexcept {
    if ((bits.signExponent & kExponentMask) == 0) {
        bits.significand &= ~kIntegerBit;
    } else {
        bits.significand |= kIntegerBit;
    }
    return bits;
}

// "<digits>e<exponent>" and a NUL, the form both C's strtold and MPFR's
// strtofr read: no sign, and no decimal point, whose character those
// libraries take from the process locale. Held in place, so reading a number
// allocates nothing.
class DecimalText {
public:
    static constexpr int kMaxExponent = 10000;

    // False when digits or exponent are beyond what Extended::fromDecimal
    // takes.
    [[nodiscard]] bool assign(std::string_view leading, std::string_view trailing,
                              int exponent) noexcept {
        const std::size_t count = leading.size() + trailing.size();
        if (count == 0 || count > Extended::kMaxDecimalDigits || exponent < -kMaxExponent ||
            exponent > kMaxExponent) {
            return false;
        }
        // Copied and checked in one pass: most numbers have a few digits, for
        // which a call to memcpy costs more than the loop.
        char* out = text_.data();
        for (const std::string_view run : {leading, trailing}) {
            for (const char c : run) {
                if (c < '0' || c > '9') {
                    return false;
                }
                *out++ = c;
            }
        }
        *out++ = 'e';
        out = std::to_chars(out, text_.data() + text_.size() - 1, exponent).ptr;
        *out = '\0';
        return true;
    }

    [[nodiscard]] const char* c_str() const noexcept { return text_.data(); }

private:
    // The digits, "e", a sign, five exponent digits, the NUL. Filled before
    // it is read; zeroing it would cost more than reading a short number.
    std::array<char, Extended::kMaxDecimalDigits + 8> text_; // NOLINT(*-member-init)
};

// Takes "d.ddd…e±x…" (the point missing when there is one digit) apart: the
// digits into digits, the exponent returned.
inline int readScientific(const char* begin, const char* end, std::span<char> digits) noexcept {
    const char* in = begin;
    for (char& digit : digits) {
        if (*in == '.') {
            ++in;
        }
        digit = *in++;
    }
    in = std::find(in, end, 'e') + 1;
    const bool negative = *in == '-';
    if (*in == '-' || *in == '+') {
        ++in;
    }
    int exponent = 0;
    std::from_chars(in, end, exponent);
    return negative ? -exponent : exponent;
}

} // namespace tramelo::extended_support
