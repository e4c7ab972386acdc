// SPDX-License-Identifier: GPL-3.0-or-later
// Extended: a number of the 80-bit extended-precision format, the one type in
// which the converter computes.
//
// The format: a sign, a 15-bit exponent (bias 16383) and a 64-bit significand
// with an explicit integer bit; largest finite magnitude about 1.19e4932,
// gradual underflow down to 2^-16445 (about 3.65e-4951). Every operation
// rounds its exact result once to this format, to nearest with ties to even;
// a result beyond the largest finite magnitude becomes an infinity, which
// callers check for.
//
// Two implementations give the same bits for every operation; the build picks
// one (CMake option TRAMELO_EXTENDED) and callers can't tell which runs:
//   - native: the x87 long double, where the compiler's long double is that
//     format (x86-64, i386);
//   - mpfr: GNU MPFR held to the format: precision 64, the format's exponent
//     range and subnormals (mpfr_subnormalize after every rounded step).
// Everything of the core that computes with Extended lives in an inline
// namespace named after the implementation, so that a test program can link
// the core built both ways and hold the two against each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#if defined(TRAMELO_EXTENDED_NATIVE) == defined(TRAMELO_EXTENDED_MPFR)
#error "define exactly one of TRAMELO_EXTENDED_NATIVE and TRAMELO_EXTENDED_MPFR"
#endif

#if defined(TRAMELO_EXTENDED_NATIVE)
#include <cmath>
#include <limits>
#define TRAMELO_EXTENDED_NAMESPACE native
#else
#define TRAMELO_EXTENDED_NAMESPACE mpfr
#endif

namespace tramelo {

// A value's encoding in the 80-bit format.
struct ExtendedBits {
    std::uint16_t signExponent = 0; // the sign in bit 15, the biased exponent below it
    std::uint64_t significand = 0;  // the integer bit is bit 63

    friend constexpr bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

inline namespace TRAMELO_EXTENDED_NAMESPACE {

class Extended {
public:
    // The longest digit string that fromDecimal takes: 10^4932, the largest
    // power of ten in range, has 4933 digits.
    static constexpr std::size_t kMaxDecimalDigits = 4933;
    // How many significant digits decimalDigits gives at most.
    static constexpr std::size_t kMaxSignificantDigits = 21;

    // Positive zero.
    constexpr Extended() noexcept = default;

    // Every double is an extended number: exact.
    Extended(double value) noexcept; // NOLINT(google-explicit-constructor): a widening

    // The value of an encoding. The format's integer bit is taken from the
    // exponent field, as the canonical encodings have it: set for a normal
    // number, an infinity or a NaN, clear for zero and the subnormals.
    [[nodiscard]] static Extended fromBits(ExtendedBits bits) noexcept;
    // The canonical encoding; every NaN gives the one quiet NaN.
    [[nodiscard]] ExtendedBits bits() const noexcept;

    // D × 10^exponent, correctly rounded, where D is the digits of leading
    // followed by those of trailing (a number's integer and fraction digits,
    // say): 1 to kMaxDecimalDigits characters 0-9 in all, and |exponent| at
    // most 10000. The result is an infinity beyond the range, and a quiet NaN
    // when the digits or the exponent break those bounds.
    [[nodiscard]] static Extended fromDecimal(std::string_view leading, std::string_view trailing,
                                              int exponent) noexcept;

    // Each rounded once.
    friend Extended operator+(Extended a, Extended b) noexcept;
    friend Extended operator-(Extended a, Extended b) noexcept;
    friend Extended operator*(Extended a, Extended b) noexcept;
    friend Extended operator/(Extended a, Extended b) noexcept;

    // Exact.
    [[nodiscard]] Extended operator-() const noexcept;
    [[nodiscard]] Extended magnitude() const noexcept;

    // IEEE equality: -0 equals +0, a NaN equals nothing.
    friend bool operator==(Extended a, Extended b) noexcept;

    [[nodiscard]] bool isFinite() const noexcept;
    [[nodiscard]] bool isInfinite() const noexcept;
    [[nodiscard]] bool isZero() const noexcept;
    [[nodiscard]] bool signBit() const noexcept;

    // The nearest double, ties to even, gradual underflow included; an
    // infinity when that rounding goes beyond the largest finite double.
    [[nodiscard]] double toDouble() const noexcept;

    // The first digits.size() (1 to kMaxSignificantDigits) significant
    // decimal digits of the magnitude of a finite value other than zero,
    // rounded to nearest with ties to even, written into digits as characters
    // 0-9; returns the decimal exponent e of the first one: |value| is about
    // d0.d1d2... × 10^e.
    [[nodiscard]] int decimalDigits(std::span<char> digits) const;

private:
#if defined(TRAMELO_EXTENDED_NATIVE)
    static_assert(std::numeric_limits<long double>::digits == 64 &&
                      std::numeric_limits<long double>::max_exponent == 16384 &&
                      std::numeric_limits<long double>::min_exponent == -16381 &&
                      std::numeric_limits<long double>::has_denorm == std::denorm_present,
                  "the native implementation needs long double to be the x87 80-bit format; "
                  "configure with TRAMELO_EXTENDED=mpfr (or auto)");

    // A value of the representation; a function, not a constructor, so that
    // no argument type converts to Extended in one build and not the other.
    static constexpr Extended held(long double value) noexcept {
        Extended x;
        x.value_ = value;
        return x;
    }

    long double value_ = 0.0L;
#else
    // A value of the representation; a function, not a constructor, so that
    // no argument type converts to Extended in one build and not the other.
    static constexpr Extended held(ExtendedBits bits) noexcept {
        Extended x;
        x.bits_ = bits;
        return x;
    }

    static constexpr std::uint16_t kSign = 0x8000U;
    static constexpr std::uint16_t kExponentMask = 0x7FFFU;

    [[nodiscard]] constexpr std::uint16_t exponentField() const noexcept {
        return bits_.signExponent & kExponentMask;
    }

    ExtendedBits bits_;
#endif
};

#if defined(TRAMELO_EXTENDED_NATIVE)
// The native implementation is the hardware's own arithmetic, inline, so the
// converter runs as fast as with bare long doubles. The build forbids
// contracting a multiply and an add into one rounding.

inline Extended::Extended(double value) noexcept : value_(value) {}

inline Extended operator+(Extended a, Extended b) noexcept {
    return Extended::held(a.value_ + b.value_);
}
inline Extended operator-(Extended a, Extended b) noexcept {
    return Extended::held(a.value_ - b.value_);
}
inline Extended operator*(Extended a, Extended b) noexcept {
    return Extended::held(a.value_ * b.value_);
}
inline Extended operator/(Extended a, Extended b) noexcept {
    return Extended::held(a.value_ / b.value_);
}
inline Extended Extended::operator-() const noexcept {
    return Extended::held(-value_);
}
inline Extended Extended::magnitude() const noexcept {
    return Extended::held(std::fabs(value_));
}
inline bool operator==(Extended a, Extended b) noexcept {
    return a.value_ == b.value_;
}
inline bool Extended::isFinite() const noexcept {
    return std::isfinite(value_);
}
inline bool Extended::isInfinite() const noexcept {
    return std::isinf(value_);
}
inline bool Extended::isZero() const noexcept {
    return value_ == 0.0L;
}
inline bool Extended::signBit() const noexcept {
    return std::signbit(value_);
}
inline double Extended::toDouble() const noexcept {
    return static_cast<double>(value_);
}
#else
// The MPFR implementation keeps the encoding itself; what needs no rounding
// is done on the bits here, the rest in MPFR.

inline Extended Extended::operator-() const noexcept {
    return Extended::held(
        ExtendedBits{static_cast<std::uint16_t>(bits_.signExponent ^ kSign), bits_.significand});
}
inline Extended Extended::magnitude() const noexcept {
    return Extended::held(ExtendedBits{exponentField(), bits_.significand});
}
inline bool Extended::isFinite() const noexcept {
    return exponentField() != kExponentMask;
}
inline bool Extended::isInfinite() const noexcept {
    // The integer bit is always set there; the fraction below it is zero.
    return exponentField() == kExponentMask && (bits_.significand << 1U) == 0;
}
inline bool Extended::isZero() const noexcept {
    return exponentField() == 0 && bits_.significand == 0;
}
inline bool Extended::signBit() const noexcept {
    return (bits_.signExponent & kSign) != 0;
}
inline bool operator==(Extended a, Extended b) noexcept {
    // Encodings are canonical, so equal values have equal bits, but for the
    // two zeros and the NaNs.
    if (a.isFinite() || a.isInfinite()) {
        return (a.isZero() && b.isZero()) || a.bits_ == b.bits_;
    }
    return false;
}
#endif

} // namespace TRAMELO_EXTENDED_NAMESPACE
} // namespace tramelo
