// SPDX-License-Identifier: GPL-3.0-or-later
// What both modes of tramelo-convert share: its exit codes, and the reading
// of a decimal separator given as text (the --separator option, a batch
// line's "separator" field).
#pragma once

#include "tramelo/number_text.h"

#include <array>
#include <string_view>

namespace tramelo::cli {

// Exit codes of the tool.
inline constexpr int kExitOk = 0;       // a result, a listing, a batch read to the end
inline constexpr int kExitMessage = 1;  // the convert command answered with a message
inline constexpr int kExitFault = 2;    // the convert command raised a fault
inline constexpr int kExitUsage = 64;   // bad command line
inline constexpr int kExitIoError = 74; // the input or output failed

// Every exit code above, for what documents them; a new code goes here too.
inline constexpr std::array kExitCodes{kExitOk, kExitMessage, kExitFault, kExitUsage, kExitIoError};

struct ParsedSeparator {
    DecimalSeparator separator; // meaningful when problem is empty
    // What the text must be, worded to follow the separator's name ("the
    // separator must be exactly one character"); empty when it is usable.
    std::string_view problem;
};

// Reads a decimal separator given as text: exactly one character that does
// not clash with numbers (DecimalSeparator::clashesWithNumbers).
[[nodiscard]] ParsedSeparator parseSeparator(std::string_view text) noexcept;

} // namespace tramelo::cli
