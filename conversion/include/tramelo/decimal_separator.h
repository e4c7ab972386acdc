// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal separator that numbers are read and written with.
#pragma once

#include <cstdint>
#include <string_view>

namespace tramelo {

// The decimal separator: exactly one character (one UTF-8 code point).
class DecimalSeparator {
public:
    constexpr DecimalSeparator() noexcept = default;

    // The separator given as UTF-8 text; "." when the text is empty, longer
    // than one character or not valid UTF-8.
    [[nodiscard]] static DecimalSeparator fromText(std::string_view text) noexcept;

    [[nodiscard]] constexpr std::string_view text() const noexcept { return {bytes_, size_}; }

    // True when the separator can't stand in a number without making it
    // ambiguous or unsafe to pass on: a digit, a sign, "e" or "E" (they belong
    // to the number itself), a blank (the space or any other space
    // character), a quote (fault messages quote the number) or a control
    // character (a line break would split a line of output). "." serves in
    // place of such a separator wherever it would come from the regional
    // settings; the command-line tool refuses it.
    [[nodiscard]] bool clashesWithNumbers() const noexcept;

    friend constexpr bool operator==(const DecimalSeparator& a,
                                     const DecimalSeparator& b) noexcept {
        return a.text() == b.text();
    }

private:
    char bytes_[4] = {'.', 0, 0, 0};
    std::uint8_t size_ = 1;
};

} // namespace tramelo
