// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/cli/shortest_double.h"

#include "tramelo/digit_pairs.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tramelo::cli {
namespace {

// The general way: std::to_chars's shortest text.
char* generalShortest(char* out, double value) noexcept {
    return std::to_chars(out, out + kShortestDoubleMaxChars, value).ptr;
}

#if defined(__SIZEOF_INT128__)
__extension__ using U128 = unsigned __int128;

constexpr std::uint64_t kTwoTo53 = std::uint64_t{1} << 53U;

// 5^n for n from 0 to 27, the last below 2^63.
constexpr std::array<std::uint64_t, 28> kPowersOfFive = [] {
    std::array<std::uint64_t, 28> powers{};
    std::uint64_t five = 1;
    for (std::uint64_t& power : powers) {
        power = five;
        five *= 5;
    }
    return powers;
}();

constexpr std::array<std::uint64_t, 19> kPowersOfTen = [] {
    std::array<std::uint64_t, 19> powers{};
    std::uint64_t ten = 1;
    for (std::uint64_t& power : powers) {
        power = ten;
        ten *= 10;
    }
    return powers;
}();

// The double m × 2^q times 10^k as the fraction a / b, and its unit in the
// last place (2^q) at the same scale, as a multiple of 1 / b: g.
struct Scaled {
    U128 a;
    U128 b;
    U128 g;
};

// Within the range writeShortest takes this way (k from -3 to 26, m × 2^q
// from 1e-10 to 1e18), a stays below 2^116, b below 2^62 and the digits below
// 2^57, so that nothing below overflows 128 bits.
Scaled scale(std::uint64_t m, int q, int k) noexcept {
    Scaled s{m, 1, 1};
    if (k >= 0) {
        s.a *= kPowersOfFive[static_cast<std::size_t>(k)];
        s.g = kPowersOfFive[static_cast<std::size_t>(k)];
    } else {
        s.b = kPowersOfFive[static_cast<std::size_t>(-k)];
    }
    const int twos = q + k;
    if (twos >= 0) {
        s.a <<= static_cast<unsigned>(twos);
        s.g <<= static_cast<unsigned>(twos);
    } else {
        s.b <<= static_cast<unsigned>(-twos);
    }
    return s;
}

// Whether the integer n at this scale reads back as the double: it lies
// within half the spacing to the neighbouring double on its side (a power of
// two has half the spacing below it), or exactly halfway where the double's
// significand is even, as reading rounds ties to even.
bool readsBack(std::uint64_t n, const Scaled& s, bool even, bool narrowBelow) noexcept {
    const U128 nb = U128{n} * s.b;
    U128 distance = 0;
    if (nb >= s.a) {
        distance = 2 * (nb - s.a);
    } else {
        distance = (narrowBelow ? 4 : 2) * (s.a - nb);
    }
    return distance < s.g || (distance == s.g && even);
}

// The shortest digits of a positive normal double between 1e-10 and 1e18,
// trailing zeros removed, and the decimal exponent of the first one; no
// value outside that range.
struct ShortestDigits {
    std::uint64_t digits;
    int count;
    int exponent;
};

std::optional<ShortestDigits> shortestDigits(std::uint64_t bits) noexcept {
    const auto biased = static_cast<int>(bits >> 52U);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52U) - 1);
    const std::uint64_t m = fraction | (std::uint64_t{1} << 52U);
    const int q = biased - 1075;
    // floor(log10(2^(q+52))): the decimal exponent, or one less.
    int decimal = ((q + 52) * 78913) >> 18;
    if (decimal < -10 || decimal > 16) {
        return std::nullopt;
    }
    // The double at the scale of 17 significant digits: x = a / b, from 10^16
    // up to 10^17.
    Scaled s = scale(m, q, 16 - decimal);
    if (s.a >= s.b * kPowersOfTen[17]) {
        ++decimal;
        s = scale(m, q, 16 - decimal);
    }
    const bool even = (m & 1U) == 0;
    const bool narrowBelow = fraction == 0 && biased > 1;
    // floor(x): b is a power of two but for the largest doubles taken here.
    const auto below = static_cast<std::uint64_t>(
        (s.b & (s.b - 1)) == 0
            ? s.a >> static_cast<unsigned>(std::countr_zero(static_cast<std::uint64_t>(s.b)))
            : s.a / s.b);
    const auto ok = [&](std::uint64_t n) {
        return readsBack(n, s, even, narrowBelow);
    };

    std::uint64_t n = 0;
    // Decimals of up to 15 significant digits (multiples of 100 here) lie
    // more than four spacings of doubles apart, so at most one of them reads
    // back as the double, and it is one of the two beside it: then it is the
    // shortest text, its trailing zeros removed.
    // The spacing of doubles is below 22.2 units here (a double is at least
    // 2^52 of its spacings, and below 10^17 units), so a multiple of 100 more
    // than 11.1 units away can't read back: most doubles skip the check.
    const std::uint64_t below15 = below / 100 * 100;
    const std::uint64_t past15 = below - below15;
    const bool near15 = past15 < 12 || past15 > 87;
    if (near15 && ok(below15)) {
        n = below15;
    } else if (near15 && ok(below15 + 100)) {
        n = below15 + 100;
    } else {
        // Else the nearer of the two 16-digit decimals beside it that reads
        // back (the nearer may lie on the side of a power of two, where the
        // spacing is half), a tie to the even one; else the 17 digits
        // nearest, which always read back.
        const std::uint64_t below16 = below / 10 * 10;
        const bool lowOk = ok(below16);
        const bool highOk = ok(below16 + 10);
        if (lowOk && highOk) {
            // The nearer: x - low against high - x, that is 2a against (low + high) b.
            const U128 twiceA = 2 * s.a;
            const U128 middle = U128{2 * below16 + 10} * s.b;
            const bool low = twiceA < middle || (twiceA == middle && (below16 / 10) % 2 == 0);
            n = low ? below16 : below16 + 10;
        } else if (lowOk || highOk) {
            n = lowOk ? below16 : below16 + 10;
        } else {
            const U128 twiceRest = 2 * (s.a - U128{below} * s.b);
            const bool up = twiceRest > s.b || (twiceRest == s.b && below % 2 != 0);
            n = below + (up ? 1U : 0U);
            if (!ok(n)) {
                return std::nullopt; // never: 17 digits always read back
            }
        }
    }
    ShortestDigits result{n, 17, decimal};
    if (result.digits == kPowersOfTen[17]) {
        // Rounded up to the next power of ten.
        return ShortestDigits{1, 1, decimal + 1};
    }
    while (result.digits % 10 == 0) {
        result.digits /= 10;
        --result.count;
    }
    return result;
}

// The count digits of value, most significant first, two at a time.
// The last eight digits go through 32-bit arithmetic, which is cheaper.
void writeDigits(char* out, std::uint64_t value, int count) noexcept {
    int i = count;
    if (i > 8) {
        auto low = static_cast<std::uint32_t>(value % 100000000U);
        value /= 100000000U;
        for (int pair = 0; pair < 4; ++pair) {
            i -= 2;
            std::memcpy(out + i, &kDigitPairs[(low % 100) * 2], 2);
            low /= 100;
        }
    }
    auto rest = static_cast<std::uint32_t>(value);
    while (i >= 2) {
        i -= 2;
        std::memcpy(out + i, &kDigitPairs[(rest % 100) * 2], 2);
        rest /= 100;
    }
    if (i == 1) {
        out[0] = static_cast<char>('0' + rest);
    }
}
#endif

} // namespace

char* writeShortest(char* out, double value) noexcept {
#if defined(__SIZEOF_INT128__)
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63U) != 0;
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63U);
    const auto biased = static_cast<int>(magnitude >> 52U);
    if (biased == 0 || biased == 0x7FF) {
        return generalShortest(out, value); // zero, a subnormal or not finite
    }
    const std::optional<ShortestDigits> shortest = shortestDigits(magnitude);
    if (!shortest) {
        return generalShortest(out, value);
    }
    const auto [digits, count, exponent] = *shortest;

    // std::to_chars takes whichever of the fixed and the scientific form is
    // shorter, the fixed one on a tie.
    const int absExponent = exponent < 0 ? -exponent : exponent;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + (absExponent >= 100 ? 3 : 2);
    int fixedLength = 0;
    if (exponent < 0) {
        fixedLength = count + 1 - exponent; // "0." and the zeros before the digits
    } else if (count <= exponent + 1) {
        fixedLength = exponent + 1; // an integer
    } else {
        fixedLength = count + 1;
    }

    char* at = out;
    if (negative) {
        *at++ = '-';
    }
    if (fixedLength <= scientificLength) {
        if (exponent < 0) {
            *at++ = '0';
            *at++ = '.';
            std::memset(at, '0', static_cast<std::size_t>(-exponent - 1));
            at += -exponent - 1;
            writeDigits(at, digits, count);
            return at + count;
        }
        if (count <= exponent + 1) {
            // An integer with zeros after the digits: std::to_chars writes
            // the double's exact value there, which differs from the zeros
            // beyond 2^53.
            if (static_cast<double>(kTwoTo53) <= (negative ? -value : value)) {
                return generalShortest(out, value);
            }
            writeDigits(at, digits, count);
            std::memset(at + count, '0', static_cast<std::size_t>(exponent + 1 - count));
            return at + exponent + 1;
        }
        // The digits before the point, then those after it.
        const int before = exponent + 1;
        const std::uint64_t power = kPowersOfTen[static_cast<std::size_t>(count - before)];
        writeDigits(at, digits / power, before);
        at[before] = '.';
        writeDigits(at + before + 1, digits % power, count - before);
        return at + count + 1;
    }
    writeDigits(at + 1, digits, count);
    at[0] = at[1];
    if (count > 1) {
        at[1] = '.';
        at += count + 1;
    } else {
        at += 1;
    }
    *at++ = 'e';
    *at++ = exponent < 0 ? '-' : '+';
    if (absExponent < 10) {
        *at++ = '0';
    }
    return std::to_chars(at, at + 3, absExponent).ptr;
#else
    return generalShortest(out, value);
#endif
}

} // namespace tramelo::cli
