// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/cli/shortest_double.h"

#include "tramelo/digit_pairs.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace tramelo::cli {
namespace {

// The general way: std::to_chars's shortest text.
char* generalShortest(char* out, double value) noexcept {
    return std::to_chars(out, out + kShortestDoubleMaxChars, value).ptr;
}

// The doubles taken here: biased exponents from 987 to 1074, that is the
// significand c (2^52 to 2^53) times 2^q with q from -88 to -1, the doubles
// from 2^-36 (about 1.46e-11) up to 2^52 (about 4.5e15).
constexpr int kLowestBiased = 987;
constexpr int kHighestBiased = 1074;

// An unsigned 128-bit number as two halves, so that the same arithmetic runs
// where the compiler has no 128-bit integers.
struct Wide {
    std::uint64_t high;
    std::uint64_t low;
};

Wide multiply(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__SIZEOF_INT128__)
    __extension__ using U128 = unsigned __int128;
    const U128 product = U128{a} * b;
    return {static_cast<std::uint64_t>(product >> 64U), static_cast<std::uint64_t>(product)};
#else
    constexpr std::uint64_t kHalf = 0xFFFFFFFFU;
    const std::uint64_t a0 = a & kHalf;
    const std::uint64_t a1 = a >> 32U;
    const std::uint64_t b0 = b & kHalf;
    const std::uint64_t b1 = b >> 32U;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    // Below 3 × 2^32: no carry is lost.
    const std::uint64_t middle = (p00 >> 32U) + (p01 & kHalf) + (p10 & kHalf);
    return {a1 * b1 + (p01 >> 32U) + (p10 >> 32U) + (middle >> 32U),
            (middle << 32U) | (p00 & kHalf)};
#endif
}

constexpr Wide add(Wide a, Wide b) noexcept {
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < b.low ? 1U : 0U), low};
}

constexpr Wide subtract(Wide a, Wide b) noexcept {
    return {a.high - b.high - (a.low < b.low ? 1U : 0U), a.low - b.low};
}

// How one binary exponent is scaled: the double c × 2^q times 10^-k is
// 4c × factor / 2^64, the high word of 4c × factor its integer part. With
// K = -k from 1 to 27, 10^-k = 5^K × 2^K, so factor is 5^K × 2^(62 + q + K),
// an integer below 2^68 as q + K is at most 0 and the scaled double below
// 10^17: everything is exact.
struct Scale {
    Wide factor;
    Wide twice; // 2 × factor
    int k;
};

constexpr int kExponents = kHighestBiased - kLowestBiased + 1;

// For every q here, first with the k of most doubles, floor(log10(2^q)),
// then with the k of a power of two, floor(log10(3/4 × 2^q)); the products
// of q with these constants are exact enough for every q here.
constexpr std::array<Scale, 2 * kExponents> kScales = [] {
    std::array<Scale, 2 * kExponents> scales{};
    for (int i = 0; i < 2 * kExponents; ++i) {
        const int q = kLowestBiased - 1075 + i % kExponents;
        const int k = i < kExponents ? (q * 78913) >> 18 : (q * 1262611 - 524031) >> 22;
        std::uint64_t five = 1;
        for (int n = 0; n < -k; ++n) {
            five *= 5;
        }
        const auto shift = static_cast<unsigned>(62 + q - k); // from 1 to 62
        scales[static_cast<std::size_t>(i)] = {{five >> (64U - shift), five << shift},
                                               {five >> (63U - shift), five << (shift + 1)},
                                               k};
    }
    return scales;
}();

// The shortest digits of a double taken here as a 16- or 17-digit integer n:
// the double is close to n × 10^k.
struct Digits {
    std::uint64_t n;
    int k;
};

// The double is v = c × 2^q; every real number in the interval from halfway
// to the double below to halfway to the double above reads back as v. The
// interval is scaled by 10^-k, k chosen so that its width is from 1 to 10
// (the width is 2^q, or 3/4 × 2^q for a power of two, whose neighbour below
// is half as far as the one above). Then at most one multiple of 10 lies in
// it: if one does, it has the fewest digits; else the integer nearest the
// scaled double lies in it and is the shortest text nearest the double.
//
// At this scale the double is x = 4c × factor / 2^64 and the ends of the
// interval are x ± 2 × factor / 2^64 (x - factor / 2^64 below a power of
// two). No end is ever an integer: it is (4c ± 2) × 5^K or (4c - 1) × 5^K,
// with a single factor two or none, over 2^(2 - q - K), at least 4. So
// whether reading rounds a tie to even never decides whether an integer
// lies in the interval.
Digits shortestDigits(std::uint64_t c, int index, bool powerOfTwo) noexcept {
    const Scale& scale = kScales[static_cast<std::size_t>(index + (powerOfTwo ? kExponents : 0))];
    const std::uint64_t c4 = c << 2U;
    // x in 64-bit fixed point: its integer part is below 2^57, so is
    // c4 × the factor's high word.
    const Wide lowProduct = multiply(c4, scale.factor.low);
    const Wide x{lowProduct.high + c4 * scale.factor.high, lowProduct.low};
    // The integers in the interval go from lowest to highest.
    const std::uint64_t lowest = subtract(x, powerOfTwo ? scale.factor : scale.twice).high + 1;
    const std::uint64_t below = x.high;

    const std::uint64_t tens = below / 10 * 10;
    if (tens >= lowest) {
        return {tens, scale.k};
    }
    const std::uint64_t highest = add(x, scale.twice).high;
    if (tens + 10 <= highest) {
        return {tens + 10, scale.k};
    }
    // The nearer of below and below + 1 that lies in the interval; exactly
    // halfway (a fraction of 2^63 / 2^64), the even one.
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63U;
    bool up = x.low > kHalf || (x.low == kHalf && (below & 1U) != 0);
    if (below < lowest) {
        up = true;
    } else if (below + 1 > highest) {
        up = false;
    }
    return {below + (up ? 1U : 0U), scale.k};
}

} // namespace

char* writeShortest(char* out, double value) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63U) != 0;
    const auto biased = static_cast<int>((bits >> 52U) & 0x7FFU);
    if (biased < kLowestBiased || biased > kHighestBiased) {
        return generalShortest(out, value);
    }
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52U) - 1);
    const auto [n, k] =
        shortestDigits(fraction | (std::uint64_t{1} << 52U), biased - kLowestBiased, fraction == 0);

    // All 17 digits, trailing zeros included: n has 16 or 17 digits, as the
    // double is at least 2^52 times the width of its interval and below 2^53
    // times it, a width below 10.
    constexpr std::uint64_t kTenTo16 = 10000000000000000U;
    const bool sixteen = n < kTenTo16;
    const std::uint64_t all = sixteen ? n * 10 : n;
    const int exponent = k + (sixteen ? 15 : 16); // of the first digit
    // The first nine digits and the last eight, which are often all zeros.
    const auto firstNine = static_cast<std::uint32_t>(all / 100000000U);
    const auto lastEight = static_cast<std::uint32_t>(all - std::uint64_t{firstNine} * 100000000U);
    const std::uint32_t first = firstNine / 100000000U;
    const std::uint32_t middleEight = firstNine - first * 100000000U;
    const std::uint64_t middle = eightDigits(middleEight);
    const std::uint64_t last = lastEight != 0 ? eightDigits(lastEight) : 0;
    // Trailing zero digits are the zero bytes at the top of the words.
    int count = 17;
    if (last != 0) {
        count -= std::countl_zero(last) / 8;
    } else if (middle != 0) {
        count -= 8 + std::countl_zero(middle) / 8;
    } else {
        count = 1;
    }
    // Room after them for the copies below, which read past the digits.
    std::array<char, 32> digits{};
    digits[0] = static_cast<char>('0' + first);
    storeLowFirst(digits.data() + 1, middle | kAsciiZeros);
    storeLowFirst(digits.data() + 9, last | kAsciiZeros);

    // The text is put together with copies of fixed length, which may run
    // past its end but stay within the room at out (24 bytes): at most 23
    // bytes from out in every form but digits on both sides of the point.
    out[0] = '-';
    char* const start = out + (negative ? 1 : 0);
    // std::to_chars takes whichever of the fixed and the scientific form is
    // shorter, the fixed one on a tie; the exponent has two digits here.
    const int scientificLength = count + (count > 1 ? 1 : 0) + 4;
    int fixedLength = count + 1; // digits on both sides of the point
    if (exponent < 0) {
        fixedLength = count + 1 - exponent; // "0." and the zeros before the digits
    } else if (count <= exponent + 1) {
        fixedLength = exponent + 1; // an integer
    }
    if (fixedLength <= scientificLength && exponent < 0) {
        // "0.", up to three zeros, the digits.
        std::memcpy(start, "0.000", 5);
        std::memcpy(start + 1 - exponent, digits.data(), 17);
        return start + fixedLength;
    }
    if (fixedLength <= scientificLength && count <= exponent + 1) {
        // An integer below 2^52: its digits, then zeros up to the point.
        std::memcpy(start, digits.data(), 17);
        return start + fixedLength;
    }
    if (fixedLength <= scientificLength) {
        // The digits before the point, then the (at most 16) after it, which
        // are copied 16 at once: beyond 6 before the point, through a buffer
        // with room for that.
        const int before = exponent + 1;
        if (start + before <= out + 7) {
            std::memcpy(start, digits.data(), 16);
            start[before] = '.';
            std::memcpy(start + before + 1, digits.data() + before, 16);
        } else {
            std::array<char, 40> text{};
            std::memcpy(text.data(), digits.data(), 16);
            text[static_cast<std::size_t>(before)] = '.';
            std::memcpy(text.data() + before + 1, digits.data() + before, 16);
            std::memcpy(start, text.data(), 18);
        }
        return start + fixedLength;
    }
    start[0] = digits[0];
    start[1] = '.';
    std::memcpy(start + 2, digits.data() + 1, 16);
    char* const end = start + (count > 1 ? count + 1 : 1);
    end[0] = 'e';
    end[1] = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    std::memcpy(end + 2, &kDigitPairs[static_cast<std::size_t>(magnitude) * 2], 2);
    return end + 4;
}

} // namespace tramelo::cli
