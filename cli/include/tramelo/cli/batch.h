// SPDX-License-Identifier: GPL-3.0-or-later
// The batch protocol: JSON Lines in, JSON Lines out, one convert command for
// the whole session.
//
// Each input line is an object
//   {"category": "...", "input": "...", "from": "...", "to": "...",
//    "separator": "."}                                  (separator optional)
// and gets exactly one output line, an object
//   {"outcome": "result" | "message" | "fault", "text": "...",
//    "kind": "EOverflow" (faults only), "base": <double>, "value": <double>}
// or, for a line that can't be taken as a command (empty, not JSON, not an
// object, a missing, unknown or mistyped field, an unknown category),
//   {"outcome": "error", "text": "<what is wrong>"}.
// base and value are the command's working values after the line; they are
// written so that they read back as exactly the same double.
#pragma once

#include "tramelo/convert_command.h"
#include "tramelo/number_text.h"

#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tramelo::cli {

class BatchSession {
public:
    // defaultSeparator serves lines that don't name their own separator.
    explicit BatchSession(DecimalSeparator defaultSeparator) noexcept
        : defaultSeparator_(defaultSeparator) {}

    // Handles one input line (without its line end) and appends the answer
    // line, newline included, to output.
    void handleLine(std::string_view line, std::string& output);

    [[nodiscard]] const ConvertCommand& command() const noexcept { return command_; }

    // The fields of a command line, in the order their problems are reported.
    enum Field : std::size_t { kCategory, kInput, kFrom, kTo, kSeparator, kFieldCount };

private:
    ConvertCommand command_; // one for the session: the working values persist
    DecimalSeparator defaultSeparator_;
    // The fields' texts, kept from line to line so that their buffers are
    // reused and a well-formed line costs no allocation.
    std::array<std::string, kFieldCount> fields_;
};

// Reads lines from in until its end and writes each answer to out, flushed
// line by line so that a program talking to the tool through pipes gets every
// answer as soon as it is computed. Returns kExitOk when the input was read to
// its end, kExitIoError when reading or writing failed.
int runBatch(std::istream& in, std::ostream& out, std::ostream& err,
             DecimalSeparator defaultSeparator);

} // namespace tramelo::cli
