// SPDX-License-Identifier: GPL-3.0-or-later
// Extended on the x87 long double: the arithmetic is inline in the header;
// here are what the hardware doesn't do in one instruction: the encoding,
// and the conversions from and to decimal through the C library, which rounds
// both correctly.
#include "tramelo/extended.h"

#include "extended_support.h"

#include <charconv>
#include <clocale> // newlocale; strtold_l comes with <cstdlib> (POSIX 2008, glibc)
#include <cstdlib>
#include <cstring>

namespace tramelo {
inline namespace native {
using extended_support::canonicalIntegerBit;
using extended_support::DecimalText;
using extended_support::kQuietNaN;
using extended_support::readScientific;

namespace {

// The x87 format keeps its 80 bits in the first ten bytes of a long double,
// little-endian: the significand, then the sign and exponent.
constexpr std::size_t kSignificandBytes = 8;
constexpr std::size_t kSignExponentBytes = 2;
static_assert(sizeof(long double) >= kSignificandBytes + kSignExponentBytes);

locale_t cLocale() noexcept {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

Extended Extended::fromBits(ExtendedBits bits) noexcept {
    bits = canonicalIntegerBit(bits);
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &bits.significand, kSignificandBytes);
    std::memcpy(raw + kSignificandBytes, &bits.signExponent, kSignExponentBytes);
    long double value = 0.0L;
    std::memcpy(&value, raw, sizeof value);
    return held(value);
}

ExtendedBits Extended::bits() const noexcept {
    if (std::isnan(value_)) {
        return kQuietNaN;
    }
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &value_, sizeof value_);
    ExtendedBits bits;
    std::memcpy(&bits.significand, raw, kSignificandBytes);
    std::memcpy(&bits.signExponent, raw + kSignificandBytes, kSignExponentBytes);
    return bits;
}

Extended Extended::fromDecimal(std::string_view leading, std::string_view trailing,
                               int exponent) noexcept {
    DecimalText text; // NOLINT(cppcoreguidelines-pro-type-member-init): filled before read
    if (!text.assign(leading, trailing, exponent)) {
        return held(std::numeric_limits<long double>::quiet_NaN());
    }
    return held(strtold_l(text.c_str(), nullptr, cLocale()));
}

int Extended::decimalDigits(std::span<char> digits) const {
    // "d.ddd…e±XXXX": at most 21 digits, a point, "e", a sign and four
    // exponent digits.
    char buffer[kMaxSignificantDigits + 8] = {};
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value_),
                      std::chars_format::scientific, static_cast<int>(digits.size()) - 1);
    return readScientific(buffer, written.ptr, digits);
}

} // namespace native
} // namespace tramelo
