// SPDX-License-Identifier: GPL-3.0-or-later
// Extended on GNU MPFR, held to the 80-bit format: precision 64, the
// format's exponent range, and subnormals emulated by mpfr_subnormalize after
// every rounded step, the step's ternary value passed on so that the result
// is rounded once. Round to nearest, ties to even, throughout.
//
// MPFR keeps its exponent range and its flags per thread, for every MPFR
// number of the thread; other code of the program (a test's own reference
// figures, say) may use MPFR with other settings. So each operation sets the
// range it needs and puts back the range and the flags it found, rather than
// setting them once at start-up.
//
// The numbers live on the stack: MPFR's custom interface lets an mpfr_t use a
// significand held here, so no operation allocates for its operands or its
// result.
#include "tramelo/extended.h"

#include "extended_support.h"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <array>
#include <bit>

namespace tramelo {
inline namespace mpfr {
namespace {

using extended_support::canonicalIntegerBit;
using extended_support::DecimalText;
using extended_support::kExponentMask;
using extended_support::kIntegerBit;
using extended_support::kQuietNaN;

constexpr mpfr_prec_t kPrecision = 64;
constexpr std::uint16_t kSign = 0x8000U;

// The format's range in MPFR's terms, where a number is 0.1b…b × 2^e: the
// largest finite number lies just below 2^16384, the smallest subnormal is
// 2^-16445 = 0.1b × 2^-16444, and the smallest normal number 2^-16382 =
// 0.1b × 2^-16381. A biased exponent field f of a normal number is e + 16382.
constexpr mpfr_exp_t kEmax = 16384;
constexpr mpfr_exp_t kEmin = -16444;
constexpr mpfr_exp_t kMinNormalExponent = -16381;
constexpr mpfr_exp_t kFieldOffset = 16382;

static_assert(GMP_NAIL_BITS == 0, "GMP limbs without nails");
static_assert(GMP_NUMB_BITS == 64 || GMP_NUMB_BITS == 32, "limbs of 64 or 32 bits");
constexpr std::size_t kLimbs = 64 / GMP_NUMB_BITS;

// For the lifetime of an operation: MPFR's exponent range set to the
// format's, the thread's range and flags put back afterwards.
class FormatRange {
public:
    FormatRange() noexcept
        : flags_(mpfr_flags_save()), emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(kEmin);
        mpfr_set_emax(kEmax);
    }
    ~FormatRange() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
        mpfr_flags_restore(flags_, MPFR_FLAGS_ALL);
    }
    FormatRange(const FormatRange&) = delete;
    FormatRange& operator=(const FormatRange&) = delete;
    FormatRange(FormatRange&&) = delete;
    FormatRange& operator=(FormatRange&&) = delete;

private:
    mpfr_flags_t flags_;
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

// An MPFR number of precision 64 whose significand is held here.
class Number {
public:
    // Zero.
    Number() noexcept { set(MPFR_ZERO_KIND, 0, 0); }

    // The value of a canonical encoding.
    explicit Number(ExtendedBits bits) noexcept {
        const bool negative = (bits.signExponent & kSign) != 0;
        const int field = bits.signExponent & kExponentMask;
        int kind = MPFR_REGULAR_KIND;
        mpfr_exp_t exponent = 0;
        std::uint64_t significand = bits.significand;
        if (field == kExponentMask) {
            kind = (significand << 1U) == 0 ? MPFR_INF_KIND : MPFR_NAN_KIND;
        } else if (significand == 0) {
            kind = MPFR_ZERO_KIND;
        } else {
            // A subnormal has the exponent of the smallest normal number and
            // leading zeros; MPFR wants the leading bit set.
            const int shift = std::countl_zero(significand);
            significand <<= static_cast<unsigned>(shift);
            exponent = (field == 0 ? 1 : field) - kFieldOffset - shift;
        }
        set(negative ? -kind : kind, exponent, significand);
    }

    Number(const Number&) = delete; // value_ points into limbs_
    Number& operator=(const Number&) = delete;
    Number(Number&&) = delete;
    Number& operator=(Number&&) = delete;
    ~Number() = default; // a custom number is not cleared: nothing was allocated

    mpfr_ptr get() noexcept { return value_; }

    // The canonical encoding of the value, which must be one of the format:
    // rounded to 64 bits, within its range, and subnormalized.
    [[nodiscard]] ExtendedBits bits() const noexcept {
        const int kind = mpfr_custom_get_kind(value_);
        const std::uint16_t sign = kind < 0 ? kSign : 0U;
        switch (kind < 0 ? -kind : kind) {
        case MPFR_NAN_KIND:
            return kQuietNaN;
        case MPFR_INF_KIND:
            return {static_cast<std::uint16_t>(sign | kExponentMask), kIntegerBit};
        case MPFR_ZERO_KIND:
            return {sign, 0};
        default:
            break;
        }
        const mpfr_exp_t exponent = mpfr_custom_get_exp(value_);
        std::uint64_t significand = limbs_[0];
        if constexpr (kLimbs == 2) {
            significand |= static_cast<std::uint64_t>(limbs_[1]) << 32U;
        }
        if (exponent >= kMinNormalExponent) {
            return {static_cast<std::uint16_t>(sign | (exponent + kFieldOffset)), significand};
        }
        // Subnormal: mpfr_subnormalize left zeros in the bits below the
        // format's smallest subnormal, which the shift drops.
        const auto shift = static_cast<unsigned>(kMinNormalExponent - exponent);
        return {sign, significand >> shift};
    }

private:
    void set(int kind, mpfr_exp_t exponent, std::uint64_t significand) noexcept {
        limbs_[0] = static_cast<mp_limb_t>(significand); // the low half, for 32-bit limbs
        if constexpr (kLimbs == 2) {
            limbs_[1] = static_cast<mp_limb_t>(significand >> 32U);
        }
        mpfr_custom_init_set(value_, kind, exponent, kPrecision, limbs_.data());
    }

    std::array<mp_limb_t, kLimbs> limbs_{};
    mpfr_t value_{};
};

// One step of arithmetic: compute(result) rounds the exact result to 64 bits
// within the format's range and returns MPFR's ternary value, with which
// mpfr_subnormalize rounds a subnormal result once more, to the bits the
// format has there, without rounding twice.
template <typename Compute> ExtendedBits rounded(Compute compute) noexcept {
    const FormatRange range;
    Number result;
    const int ternary = compute(result.get());
    mpfr_subnormalize(result.get(), ternary, MPFR_RNDN);
    return result.bits();
}

using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

ExtendedBits apply(Operation operation, ExtendedBits a, ExtendedBits b) noexcept {
    return rounded([&](mpfr_ptr result) {
        Number x(a);
        Number y(b);
        return operation(result, x.get(), y.get(), MPFR_RNDN);
    });
}

} // namespace

Extended::Extended(double value) noexcept
    : bits_(rounded([value](mpfr_ptr result) { return mpfr_set_d(result, value, MPFR_RNDN); })) {}

Extended Extended::fromBits(ExtendedBits bits) noexcept {
    if ((bits.signExponent & kExponentMask) == kExponentMask && (bits.significand << 1U) != 0) {
        return held(kQuietNaN);
    }
    return held(canonicalIntegerBit(bits));
}

ExtendedBits Extended::bits() const noexcept {
    return bits_;
}

Extended Extended::fromDecimal(std::string_view leading, std::string_view trailing,
                               int exponent) noexcept {
    DecimalText text; // NOLINT(cppcoreguidelines-pro-type-member-init): filled before read
    if (!text.assign(leading, trailing, exponent)) {
        return held(kQuietNaN);
    }
    return held(rounded([&text](mpfr_ptr result) {
        return mpfr_strtofr(result, text.c_str(), nullptr, 10, MPFR_RNDN);
    }));
}

Extended operator+(Extended a, Extended b) noexcept {
    return Extended::held(apply(mpfr_add, a.bits_, b.bits_));
}
Extended operator-(Extended a, Extended b) noexcept {
    return Extended::held(apply(mpfr_sub, a.bits_, b.bits_));
}
Extended operator*(Extended a, Extended b) noexcept {
    return Extended::held(apply(mpfr_mul, a.bits_, b.bits_));
}
Extended operator/(Extended a, Extended b) noexcept {
    return Extended::held(apply(mpfr_div, a.bits_, b.bits_));
}

double Extended::toDouble() const noexcept {
    // One rounding of the exact 64-bit value, subnormal doubles and the
    // overflow to infinity included.
    const FormatRange range;
    Number x(bits_);
    return mpfr_get_d(x.get(), MPFR_RNDN);
}

int Extended::decimalDigits(std::span<char> digits) const {
    // mpfr_get_str writes the digits and a NUL, and wants room for at least 7.
    std::array<char, std::max<std::size_t>(kMaxSignificantDigits + 2, 7)> buffer{};
    const FormatRange range;
    Number x(magnitude().bits_);
    mpfr_exp_t exponent = 0; // |value| = 0.d0d1… × 10^exponent
    mpfr_get_str(buffer.data(), &exponent, 10, digits.size(), x.get(), MPFR_RNDN);
    std::copy_n(buffer.data(), digits.size(), digits.begin());
    return static_cast<int>(exponent - 1);
}

} // namespace mpfr
} // namespace tramelo
