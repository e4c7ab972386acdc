// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/decimal_separator.h"
#include "tramelo/utf8.h"

#include <algorithm>

namespace tramelo {

// Text that isn't exactly one character raises no error: the default-constructed separator is
// returned unchanged.
DecimalSeparator DecimalSeparator::fromText(std::string_view text) noexcept {
    DecimalSeparator separator;
    if (isSingleCharacter(text)) {
        std::copy(text.begin(), text.end(), separator.bytes_);
        separator.size_ = static_cast<std::uint8_t>(text.size());
    }
    return separator;
}

bool DecimalSeparator::clashesWithNumbers() const noexcept {
    // Tested as a code point, since a separator can take several bytes: 0xA0 is the two bytes C2
    // A0 in UTF-8.
    const char32_t c = decodeUtf8(text()).codePoint;
    // parseGrammar tries the separator before the exponent, so with 'e' as separator "1e5" would
    // be read as 1 with fraction 5, not as 100000.
    const bool partOfANumber =
        (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'e' || c == U'E';
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    // The space separators (general category Zs) and the line and paragraph
    // separators.
    const bool blank = c == U' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
                       c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
    const bool quote = c == U'"' || c == U'\'';
    return partOfANumber || control || blank || quote;
}

} // namespace tramelo
