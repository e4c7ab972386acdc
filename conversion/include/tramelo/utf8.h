// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 well-formedness, the one definition that the number reader, the
// separator and the command-line tool's protocol share.
#pragma once

#include <cstddef>
#include <string_view>

namespace tramelo {

// One character decoded from the front of a text.
struct Utf8Char {
    std::size_t length = 0; // bytes taken; 0 when the text starts with no well-formed character
    char32_t codePoint = 0;
};

// Decodes the character at the front of text. Only well-formed sequences
// count (the Unicode standard's table 3-7): no overlong form, no surrogate,
// nothing above U+10FFFF, no cut-off sequence.
[[nodiscard]] constexpr Utf8Char decodeUtf8(std::string_view text) noexcept {
    if (text.empty()) {
        return {};
    }
    const auto byte = [text](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80U) {
        return {1, lead};
    }
    std::size_t length = 0;
    unsigned char secondMin = 0x80U;
    unsigned char secondMax = 0xBFU;
    char32_t codePoint = 0;
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
        codePoint = lead & 0x1FU;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        codePoint = lead & 0x0FU;
        secondMin = lead == 0xE0U ? 0xA0U : 0x80U; // E0 80..9F would be overlong
        secondMax = lead == 0xEDU ? 0x9FU : 0xBFU; // ED A0..BF are surrogates
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        codePoint = lead & 0x07U;
        secondMin = lead == 0xF0U ? 0x90U : 0x80U; // F0 80..8F would be overlong
        secondMax = lead == 0xF4U ? 0x8FU : 0xBFU; // F4 90.. is above U+10FFFF
    } else {
        return {};
    }
    if (text.size() < length || byte(1) < secondMin || byte(1) > secondMax) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80U) {
            return {};
        }
        codePoint = (codePoint << 6U) | (byte(i) & 0x3FU);
    }
    return {length, codePoint};
}

// True when text is well-formed UTF-8 throughout (the empty text included).
[[nodiscard]] constexpr bool isWellFormedUtf8(std::string_view text) noexcept {
    while (!text.empty()) {
        const std::size_t length = decodeUtf8(text).length;
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

// True when text is exactly one well-formed UTF-8 character.
[[nodiscard]] constexpr bool isSingleCharacter(std::string_view text) noexcept {
    const Utf8Char c = decodeUtf8(text);
    return c.length != 0 && c.length == text.size();
}

} // namespace tramelo
