// SPDX-License-Identifier: GPL-3.0-or-later
// tramelo-convert: one conversion, the catalogue listing, or the batch
// protocol, on the same conversion core as the desktop program.
#pragma once

#include "tramelo/number_text.h"

#include <iosfwd>
#include <span>
#include <string_view>

namespace tramelo::cli {

// Exit codes of the tool.
inline constexpr int kExitOk = 0;       // a result, a listing, a batch read to the end
inline constexpr int kExitMessage = 1;  // the convert command answered with a message
inline constexpr int kExitFault = 2;    // the convert command raised a fault
inline constexpr int kExitUsage = 64;   // bad command line
inline constexpr int kExitIoError = 74; // the input or output failed

// What a separator must not be, for the messages that refuse one
// (DecimalSeparator::clashesWithNumbers).
inline constexpr std::string_view kSeparatorClashRule =
    "must not be a digit, a sign, e, E, a blank, a quote or a control character";

// Runs the tool. args are the command-line arguments without the program
// name; in is read only in batch mode; regionalSeparator is the default
// decimal separator (the program passes tramelo::regionalSeparator()).
// Returns the exit code.
int runCli(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
           std::ostream& err, DecimalSeparator regionalSeparator);

} // namespace tramelo::cli
