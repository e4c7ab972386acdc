// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal digits written fast, for the writers of numbers (the pattern's
// digits, the batch's shortest doubles): two at a time from a table of
// pairs, or eight at a time in one 64-bit word.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tramelo {

// "00" to "99": the pair for n (0 to 99) starts at index 2n.
inline constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The eight decimal digits of n (below 10^8), one a byte from the low byte
// up, most significant first, as numbers 0 to 9: the halves split in two
// 32-bit lanes, each lane in two 16-bit lanes, each of those in two bytes,
// every lane at once. The quotients by 100 and 10 come from multiplying by
// 10486 / 2^20 and 103 / 2^10, exact for lanes below 10^4 and 100.
[[nodiscard]] inline std::uint64_t eightDigits(std::uint32_t n) noexcept {
    const std::uint64_t halves = (n / 10000U) | (std::uint64_t{n % 10000U} << 32U);
    const std::uint64_t hundreds = ((halves * 10486U) >> 20U) & 0x0000007F0000007FU;
    const std::uint64_t pairs = hundreds | ((halves - 100 * hundreds) << 16U);
    const std::uint64_t tens = ((pairs * 103U) >> 10U) & 0x000F000F000F000FU;
    return tens | ((pairs - 10 * tens) << 8U);
}

// Added to eightDigits' word, its digits as ASCII.
inline constexpr std::uint64_t kAsciiZeros = 0x3030303030303030U;

// Stores eight bytes whose first byte is the low byte of word.
inline void storeLowFirst(char* out, std::uint64_t word) noexcept {
    if constexpr (std::endian::native == std::endian::big) {
        word = ((word & 0x00000000FFFFFFFFU) << 32U) | (word >> 32U);
        word = ((word & 0x0000FFFF0000FFFFU) << 16U) | ((word >> 16U) & 0x0000FFFF0000FFFFU);
        word = ((word & 0x00FF00FF00FF00FFU) << 8U) | ((word >> 8U) & 0x00FF00FF00FF00FFU);
    }
    std::memcpy(out, &word, 8);
}

} // namespace tramelo
