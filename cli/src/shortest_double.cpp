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

Wide add(Wide a, std::uint64_t b) noexcept {
    const std::uint64_t low = a.low + b;
    return {a.high + (low < b ? 1U : 0U), low};
}

Wide subtract(Wide a, std::uint64_t b) noexcept {
    return {a.high - (a.low < b ? 1U : 0U), a.low - b};
}

// floor(a / 2^shift) for shift from 1 to 63, where that is below 2^64.
std::uint64_t shiftRight(Wide a, unsigned shift) noexcept {
#if defined(__SIZEOF_INT128__)
    // One double-word shift where there is one.
    __extension__ using U128 = unsigned __int128;
    return static_cast<std::uint64_t>(((U128{a.high} << 64U) | a.low) >> (shift & 63U));
#else
    return (a.low >> shift) | (a.high << (64U - shift));
#endif
}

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
// Everything is exact: 10^-k = 5^K × 2^K with K = -k from 1 to 27, so the
// scaled double, c × 5^K × 2^(q+K), is the integer V = 4c × 5^K divided by
// 2^F, F = 2 - q - K, from 2 to 63 here; the ends of the interval are
// V ± 2 × 5^K (V - 5^K below a power of two) over the same 2^F. No end is ever
// an integer at this scale (the numerator has a single factor two, or none,
// and F is at least 2), so whether reading rounds a tie to even never
// decides whether an integer lies in the interval.
Digits shortestDigits(std::uint64_t c, int q, bool powerOfTwo) noexcept {
    // floor(log10(2^q)), or floor(log10(3/4 × 2^q)) for a power of two: the
    // products of q with these constants are exact enough for every q here.
    const int k = powerOfTwo ? (q * 1262611 - 524031) >> 22 : (q * 78913) >> 18;
    const auto fives = static_cast<std::size_t>(-k);
    const std::uint64_t five = kPowersOfFive[fives];
    const auto shift = static_cast<unsigned>(2 - q + k);
    const Wide v = multiply(c << 2U, five);
    // The integers in the interval go from lowest to highest.
    const std::uint64_t lowest = shiftRight(subtract(v, powerOfTwo ? five : 2 * five), shift) + 1;
    const std::uint64_t highest = shiftRight(add(v, 2 * five), shift);
    // The scaled double to one binary place: its integer part and whether
    // its fraction is a half or more.
    const std::uint64_t halves = shiftRight(v, shift - 1);
    const std::uint64_t below = halves >> 1U;

    const std::uint64_t tens = below / 10 * 10;
    if (tens >= lowest) {
        return {tens, k};
    }
    if (tens + 10 <= highest) {
        return {tens + 10, k};
    }
    // The nearer of below and below + 1 that lies in the interval; exactly
    // halfway, the even one.
    bool up = (halves & 1U) != 0;
    if (up && (below & 1U) == 0) {
        // A half or more and below even: up unless exactly a half, that is
        // unless the bits under the half, all in the low word, are zero.
        up = (v.low & ((std::uint64_t{1} << (shift - 1)) - 1)) != 0;
    }
    if (below < lowest) {
        up = true;
    } else if (below + 1 > highest) {
        up = false;
    }
    return {below + (up ? 1U : 0U), k};
}

// Stores eight bytes whose first byte is the low byte of word.
void storeLowFirst(char* out, std::uint64_t word) noexcept {
    if constexpr (std::endian::native == std::endian::big) {
        word = ((word & 0x00000000FFFFFFFFU) << 32U) | (word >> 32U);
        word = ((word & 0x0000FFFF0000FFFFU) << 16U) | ((word >> 16U) & 0x0000FFFF0000FFFFU);
        word = ((word & 0x00FF00FF00FF00FFU) << 8U) | ((word >> 8U) & 0x00FF00FF00FF00FFU);
    }
    std::memcpy(out, &word, 8);
}

// The eight decimal digits of n (below 10^8), one a byte from the low byte
// up, most significant first, as numbers 0 to 9: the halves split in two
// 32-bit lanes, each lane in two 16-bit lanes, each of those in two bytes,
// every lane at once. The quotients by 100 and 10 come from multiplying by
// 10486 / 2^20 and 103 / 2^10, exact for lanes below 10^4 and 100.
std::uint64_t eightDigits(std::uint32_t n) noexcept {
    const std::uint64_t halves = (n / 10000U) | (std::uint64_t{n % 10000U} << 32U);
    const std::uint64_t hundreds = ((halves * 10486U) >> 20U) & 0x0000007F0000007FU;
    const std::uint64_t pairs = hundreds | ((halves - 100 * hundreds) << 16U);
    const std::uint64_t tens = ((pairs * 103U) >> 10U) & 0x000F000F000F000FU;
    return tens | ((pairs - 10 * tens) << 8U);
}

constexpr std::uint64_t kAsciiZeros = 0x3030303030303030U;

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
        shortestDigits(fraction | (std::uint64_t{1} << 52U), biased - 1075, fraction == 0);

    // All 17 digits, trailing zeros included: n has 16 or 17 digits, as the
    // double is at least 2^52 times the width of its interval and below 2^53
    // times it, a width below 10.
    constexpr std::uint64_t kTenTo16 = 10000000000000000U;
    const bool sixteen = n < kTenTo16;
    const std::uint64_t all = sixteen ? n * 10 : n;
    const int exponent = k + (sixteen ? 15 : 16); // of the first digit
    // The first nine digits and the last eight, the eight zeros often.
    const auto firstNine = static_cast<std::uint32_t>(all / 100000000U);
    const auto lastEight = static_cast<std::uint32_t>(all - std::uint64_t{firstNine} * 100000000U);
    const std::uint32_t first = firstNine / 100000000U;
    const std::uint32_t middleEight = firstNine - first * 100000000U;
    const std::uint64_t middle = middleEight != 0 ? eightDigits(middleEight) : 0;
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
