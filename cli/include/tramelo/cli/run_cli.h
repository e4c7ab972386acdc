// SPDX-License-Identifier: GPL-3.0-or-later
// tramelo-convert: one conversion, the catalogue listing, or the batch
// protocol, on the same conversion core as the desktop program.
#pragma once

#include "tramelo/cli/options.h"
#include "tramelo/number_text.h"

#include <iosfwd>
#include <span>
#include <string_view>

namespace tramelo::cli {

// Runs the tool. args are the command-line arguments without the program
// name; in is read only in batch mode; regionalSeparator is the default
// decimal separator (the program passes tramelo::regionalSeparator()).
// Returns the exit code (options.h).
int runCli(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
           std::ostream& err, DecimalSeparator regionalSeparator);

} // namespace tramelo::cli
