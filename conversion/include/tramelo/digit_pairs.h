// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal digits written two at a time: the fast writers of numbers (the
// pattern's digits, the batch's shortest doubles) copy a pair per step.
#pragma once

#include <array>
#include <cstddef>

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

} // namespace tramelo
