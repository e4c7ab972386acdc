// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/cli/options.h"

namespace tramelo::cli {

// Accepts a text only if fromText gives it back unchanged and it passes the clash check; callers
// take an empty problem as success.
ParsedSeparator parseSeparator(std::string_view text) noexcept {
    const DecimalSeparator separator = DecimalSeparator::fromText(text);
    // fromText gives "." for anything but one character.
    if (separator.text() != text) {
        return {separator, "must be exactly one character"};
    }
    // A lone "5" is one character, so only this check refuses it.
    if (separator.clashesWithNumbers()) {
        return {separator, "must not be a digit, a sign, e, E, a blank, a quote or a control "
                           "character"};
    }
    return {separator, {}};
}

} // namespace tramelo::cli
