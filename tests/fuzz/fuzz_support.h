// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the fuzz targets: taking typed values out of the fuzzer's
// bytes, the two result-pattern shapes, and a check that stops the run.
#pragma once

#include "tramelo/number_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

// The conversions are exact only without fast math; a build that turns it on
// would make every comparison below meaningless.
#if defined(__FAST_MATH__)
#error "the fuzz targets must not be built with fast math"
#endif

namespace tramelo::fuzz {

// The fuzz targets are built for x86, where long double is the extended
// format: their independent figures come from the compiler's and the C
// library's long double, and these two carry a value across exactly.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the fuzz targets take their figures from the x87 long double");

inline Extended extendedOf(long double x) noexcept {
    ExtendedBits bits;
    std::memcpy(&bits.significand, &x, sizeof bits.significand);
    std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&x) + 8,
                sizeof bits.signExponent);
    return Extended::fromBits(bits);
}

inline long double longDoubleOf(Extended x) noexcept {
    const ExtendedBits bits = x.bits();
    long double value = 0.0L;
    std::memcpy(&value, &bits.significand, sizeof bits.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &bits.signExponent,
                sizeof bits.signExponent);
    return value;
}

// Stops the run with a readable report; libFuzzer then saves the input.
[[noreturn]] inline void fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n  detail: \"", what);
    for (const char c : detail) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            std::fputc(byte, stderr);
        } else {
            std::fprintf(stderr, "\\x%02X", byte);
        }
    }
    std::fputs("\"\n", stderr);
    std::abort();
}

inline void check(bool condition, const char* what, std::string_view detail) {
    if (!condition) {
        fail(what, detail);
    }
}

// Reads the fuzzer's bytes front to back; past the end every read gives zeros.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) noexcept : data_(data), size_(size) {}

    [[nodiscard]] bool empty() const noexcept { return pos_ >= size_; }
    [[nodiscard]] std::size_t remaining() const noexcept { return empty() ? 0 : size_ - pos_; }

    std::uint8_t byte() noexcept { return empty() ? 0 : data_[pos_++]; }

    // Up to n bytes as text.
    std::string_view text(std::size_t n) noexcept {
        const std::size_t taken = n < remaining() ? n : remaining();
        const std::string_view result(reinterpret_cast<const char*>(data_ + pos_), taken);
        pos_ += taken;
        return result;
    }

    // Everything that is left.
    std::string_view rest() noexcept { return text(remaining()); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// The three separators the targets try: the point, the comma (Czech settings)
// and the two-byte Arabic decimal separator U+066B.
inline DecimalSeparator separatorFromByte(std::uint8_t b) noexcept {
    switch (b % 3) {
    case 0:
        return DecimalSeparator::fromText(".");
    case 1:
        return DecimalSeparator::fromText(",");
    default:
        return DecimalSeparator::fromText("\xD9\xAB");
    }
}

inline bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// Splits a pattern text into its sign and the rest; the sign is "-" written
// directly ahead of the leading blank, which is always there.
struct Signed {
    bool ok;
    bool negative;
    std::string_view body; // after the blank
};

inline Signed splitSign(std::string_view text) noexcept {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() != ' ') {
        return {false, negative, {}};
    }
    text.remove_prefix(1);
    return {true, negative, text};
}

inline bool allDigits(std::string_view text) noexcept {
    for (const char c : text) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

inline bool anyNonZeroDigit(std::string_view text) noexcept {
    for (const char c : text) {
        if (c >= '1' && c <= '9') {
            return true;
        }
    }
    return false;
}

// "-"? " " integer SEP d{11}, the integer part without leading zeros unless it
// is "0" itself, and "-" only when some written digit is not zero.
inline bool hasFixedShape(std::string_view text, DecimalSeparator separator) noexcept {
    const Signed s = splitSign(text);
    if (!s.ok) {
        return false;
    }
    const std::size_t at = s.body.find(separator.text());
    if (at == std::string_view::npos || at == 0) {
        return false;
    }
    const std::string_view integer = s.body.substr(0, at);
    const std::string_view decimals = s.body.substr(at + separator.text().size());
    if (!allDigits(integer) || (integer.size() > 1 && integer.front() == '0')) {
        return false;
    }
    if (decimals.size() != 11 || !allDigits(decimals)) {
        return false;
    }
    return !s.negative || anyNonZeroDigit(integer) || anyNonZeroDigit(decimals);
}

// "-"? " " [1-9] SEP d{10} " E" [+-] exponent, or the zero " 0SEP0000000000 E+00".
// The exponent has two digits at least (a leading zero pads it to two) and at
// most maxExponentDigits.
inline bool hasScientificShape(std::string_view text, DecimalSeparator separator,
                               std::size_t maxExponentDigits) noexcept {
    const Signed s = splitSign(text);
    if (!s.ok || s.body.empty()) {
        return false;
    }
    std::string_view rest = s.body;
    const char lead = rest.front();
    rest.remove_prefix(1);
    if (!isDigit(lead) || !rest.starts_with(separator.text())) {
        return false;
    }
    rest.remove_prefix(separator.text().size());
    if (rest.size() < 10 || !allDigits(rest.substr(0, 10))) {
        return false;
    }
    const std::string_view decimals = rest.substr(0, 10);
    rest.remove_prefix(10);
    if (!rest.starts_with(" E") || rest.size() < 3 || (rest[2] != '+' && rest[2] != '-')) {
        return false;
    }
    const bool exponentNegative = rest[2] == '-';
    const std::string_view exponent = rest.substr(3);
    if (exponent.size() < 2 || exponent.size() > maxExponentDigits || !allDigits(exponent)) {
        return false;
    }
    if (exponent.size() > 2 && exponent.front() == '0') {
        return false;
    }
    if (lead == '0') {
        // Only the value zero is written with a zero lead, and always unsigned.
        return !s.negative && !anyNonZeroDigit(decimals) && !exponentNegative && exponent == "00";
    }
    return true;
}

} // namespace tramelo::fuzz
