// SPDX-License-Identifier: GPL-3.0-or-later
// The 80-bit extended format computed by GNU MPFR on its own, for the tests'
// expected values: decimals rounded to the format and single operations
// rounded once, none of it through the core's Extended, and the exact
// conversions between MPFR's numbers and Extended's encoding.
#pragma once

#include "tramelo/extended.h"

#include <cstdint>
#include <cstdio> // ahead of mpfr.h, for its printf functions
#include <gmp.h>
#include <mpfr.h>

#include <bit>
#include <ostream>
#include <string>

namespace tramelo::reference {

// The format: precision 64; the largest number just below 2^16384, the
// smallest subnormal 2^-16445 (MPFR writes a number 0.1b… × 2^e, so its
// exponents run from -16444 to 16384).
inline constexpr mpfr_prec_t kPrecision = 64;
inline constexpr mpfr_exp_t kEmin = -16444;
inline constexpr mpfr_exp_t kEmax = 16384;

// An MPFR number limited to the range and precision of one binary format, so
// that rounding, overflow and gradual underflow match that format's. The
// thread's exponent range is changed only for the time of a rounding.
class Number {
public:
    Number(mpfr_prec_t precision, mpfr_exp_t emin, mpfr_exp_t emax) : emin_(emin), emax_(emax) {
        mpfr_init2(value_, precision);
        mpfr_set_zero(value_, 1);
    }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    Number(Number&&) = delete;
    Number& operator=(Number&&) = delete;
    ~Number() { mpfr_clear(value_); }

    static Number extended() { return {kPrecision, kEmin, kEmax}; }
    static Number binary64() { return {53, -1073, 1024}; }

    // Rounds text (with '.' as the point, in the "C" locale's form) to the
    // format; false when the result is not finite.
    bool read(const std::string& text) {
        return finish(mpfr_strtofr(value_, text.c_str(), nullptr, 10, MPFR_RNDN));
    }
    // Rounds an extended value to the format (exact for the extended format).
    bool set(Extended x);
    bool set(double x) { return finish(mpfr_set_d(value_, x, MPFR_RNDN)); }
    // Rounds another number's value to the format.
    bool set(const Number& x) { return finish(mpfr_set(value_, x.value_, MPFR_RNDN)); }

    // Runs op(value), which rounds once and returns MPFR's ternary value, and
    // rounds its result to the format.
    template <typename Op> bool compute(Op op) { return finish(op(value_)); }

    // The value as an extended number; exact when the format's values are
    // extended values (this format or binary64).
    [[nodiscard]] Extended asExtended() const;
    [[nodiscard]] double asDouble() const { return mpfr_get_d(value_, MPFR_RNDN); }
    mpfr_ptr get() { return value_; }
    [[nodiscard]] mpfr_srcptr get() const { return value_; }

private:
    bool finish(int ternary) {
        const mpfr_exp_t savedMin = mpfr_get_emin();
        const mpfr_exp_t savedMax = mpfr_get_emax();
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
        ternary = mpfr_check_range(value_, ternary, MPFR_RNDN);
        mpfr_subnormalize(value_, ternary, MPFR_RNDN);
        mpfr_set_emin(savedMin);
        mpfr_set_emax(savedMax);
        return mpfr_number_p(value_) != 0;
    }

    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
    mpfr_t value_;
};

// The encoding of x, which must be a value of the extended format: its sign,
// and for a number other than zero its significand m and exponent e with
// |x| = m × 2^e, put in the format's fields.
inline ExtendedBits bitsOf(mpfr_srcptr x) {
    const std::uint16_t sign = mpfr_signbit(x) != 0 ? 0x8000U : 0U;
    if (mpfr_inf_p(x) != 0) {
        return {static_cast<std::uint16_t>(sign | 0x7FFFU), std::uint64_t{1} << 63U};
    }
    if (mpfr_zero_p(x) != 0) {
        return {sign, 0};
    }
    mpz_t m;
    mpz_init(m);
    long e = mpfr_get_z_2exp(m, x);
    mpz_abs(m, m);
    // Drop m's trailing zeros, then widen it to the 64 bits of the format.
    const auto zeros = static_cast<long>(mpz_scan1(m, 0));
    mpz_fdiv_q_2exp(m, m, static_cast<mp_bitcnt_t>(zeros));
    e += zeros;
    std::uint64_t significand = 0; // m has 64 bits at most: one word
    mpz_export(&significand, nullptr, -1, sizeof significand, 0, 0, m);
    mpz_clear(m);
    const int shift = std::countl_zero(significand);
    significand <<= static_cast<unsigned>(shift);
    e -= shift;
    // A normal number is significand × 2^(field - 16383 - 63); a subnormal
    // one (field 0) significand × 2^-16445.
    long field = e + 16383 + 63;
    if (field <= 0) {
        significand >>= static_cast<unsigned>(1 - field);
        field = 0;
    }
    return {static_cast<std::uint16_t>(sign | static_cast<std::uint16_t>(field)), significand};
}

inline Extended toExtended(mpfr_srcptr x) {
    return Extended::fromBits(bitsOf(x));
}

// Sets y, of 64 bits' precision or more, to the extended value x exactly.
inline void setExtended(mpfr_ptr y, Extended x) {
    const ExtendedBits bits = x.bits();
    const int field = bits.signExponent & 0x7FFF;
    const bool negative = (bits.signExponent & 0x8000U) != 0;
    if (field == 0x7FFF) {
        mpfr_set_inf(y, negative ? -1 : 1);
        return;
    }
    mpz_t m;
    mpz_init(m);
    mpz_import(m, 1, 1, sizeof bits.significand, 0, 0, &bits.significand);
    mpfr_set_z_2exp(y, m, field == 0 ? -16445 : field - 16383 - 63, MPFR_RNDN);
    mpz_clear(m);
    if (negative) {
        mpfr_neg(y, y, MPFR_RNDN);
    }
}

inline bool Number::set(Extended x) {
    mpfr_t exact;
    mpfr_init2(exact, kPrecision);
    setExtended(exact, x);
    const bool finite = finish(mpfr_set(value_, exact, MPFR_RNDN));
    mpfr_clear(exact);
    return finite;
}

inline Extended Number::asExtended() const {
    Number widened = extended();
    widened.set(*this);
    return toExtended(widened.get());
}

// The extended value nearest to a decimal ("0.9144", "-1e-4950"), rounded by
// MPFR.
inline Extended nearest(const std::string& decimal) {
    Number x = Number::extended();
    x.read(decimal);
    return x.asExtended();
}

} // namespace tramelo::reference

namespace tramelo {
inline namespace TRAMELO_EXTENDED_NAMESPACE {

// How GoogleTest shows an extended value: its decimal, to the 21 digits
// that tell any two apart, and its encoding.
inline void PrintTo(const Extended& x, std::ostream* os) {
    reference::Number number = reference::Number::extended();
    number.set(x);
    char text[64] = {};
    mpfr_snprintf(text, sizeof text, "%.20Re", number.get());
    const ExtendedBits bits = x.bits();
    char hex[40] = {};
    std::snprintf(hex, sizeof hex, " [%04x %016llx]", bits.signExponent,
                  static_cast<unsigned long long>(bits.significand));
    *os << text << hex;
}

} // namespace TRAMELO_EXTENDED_NAMESPACE
} // namespace tramelo
