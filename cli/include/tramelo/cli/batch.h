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
// or, for a line that can't be taken as a command (empty, too long, not
// JSON, not an object, a missing, unknown, repeated or mistyped field, an
// unknown category, an unusable separator),
//   {"outcome": "error", "text": "<what is wrong>"}.
// base and value are the command's working values after the line; they are
// written so that they read back as exactly the same double. An error text
// quotes at most a short excerpt of the line.
#pragma once

#include "tramelo/cli/batch_line_reader.h"
#include "tramelo/cli/options.h"
#include "tramelo/convert_command.h"
#include "tramelo/number_text.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tramelo::cli {

// The longest line taken as a command, in bytes without the line end: far
// above any real command, and it bounds the memory a line can take.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20U;

// While more complete lines are waiting, answers are gathered until they reach
// this size and then written together.
inline constexpr std::size_t kAnswerPieceBytes = std::size_t{64} << 10U;

class BatchSession {
public:
    // defaultSeparator serves lines that don't name their own separator.
    explicit BatchSession(DecimalSeparator defaultSeparator) noexcept
        : defaultSeparator_(defaultSeparator) {}

    // Handles one input line (without its line end) and appends the answer
    // line, newline included, to output.
    void handleLine(std::string_view line, std::string& output);

    // Answers a line of lineBytes bytes, more than the limit, that starts with
    // start: an error, and the working values stay as they are.
    static void handleOverlongLine(std::string_view start, std::size_t lineBytes, std::size_t limit,
                                   std::string& output);

    [[nodiscard]] const ConvertCommand& command() const noexcept { return command_; }

private:
    ConvertCommand command_; // one for the session: the working values persist
    DecimalSeparator defaultSeparator_;
    BatchLineReader reader_;
};

// Reads lines from in until its end and answers each on out. Answers are
// written in large pieces while more complete lines are waiting, and all of
// them are flushed before the tool waits for more input, so that a program
// talking to the tool through pipes gets every answer as soon as it can use
// it. A line longer than maxLineBytes gets an error answer and its rest is
// read past without being stored; a byte-order mark is skipped at the very
// start of the input only. Returns kExitOk when the input was read to its
// end, kExitIoError (with a message on err) when reading or writing failed.
int runBatch(std::istream& in, std::ostream& out, std::ostream& err,
             DecimalSeparator defaultSeparator, std::size_t maxLineBytes = kMaxLineBytes);

} // namespace tramelo::cli
