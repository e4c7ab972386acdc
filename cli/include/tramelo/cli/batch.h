// SPDX-License-Identifier: GPL-3.0-or-later
// The batch protocol: JSON Lines in, JSON Lines out, one convert command for
// the whole session.
//
// Each input line is an object
//   {"category": "...", "input": "...", "from": "...", "to": "...",
//    "separator": "."}                                  (separator optional)
// (BatchLineReader reads it) and gets exactly one answer line, an object
// whose fields kAnswerFields below lists, in the order they are written.
#pragma once

#include "tramelo/cli/batch_line_reader.h"
#include "tramelo/cli/options.h"
#include "tramelo/convert_command.h"
#include "tramelo/number_text.h"

#include <array>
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

// What became of a line: its answer's "outcome".
enum class Outcome : unsigned char { Result, Message, Fault, Error };
inline constexpr std::size_t kOutcomeCount = 4;

// The outcomes' names as the answer writes them, by Outcome.
inline constexpr std::array<std::string_view, kOutcomeCount> kOutcomeNames{"result", "message",
                                                                           "fault", "error"};

// One field of an answer line.
struct AnswerField {
    std::string_view name;
    std::string_view type; // the JSON type of its value
    // Whether an answer of each outcome has the field, by Outcome.
    std::array<bool, kOutcomeCount> given;
    std::string_view meaning;
};

// The answer line's fields, in the order they are written. An answer has
// exactly the fields its outcome is given here, and no other. This table is
// the answer format: BatchSession writes from it, and the documents' field
// list is printed from it.
inline constexpr std::array<AnswerField, 5> kAnswerFields{{
    {"outcome",
     "string",
     {true, true, true, true},
     "result, message or fault: what the command made of the line; error: the line can't be "
     "taken as a command (empty, too long, not JSON, not one object, a missing, unknown, "
     "repeated or mistyped field, an unknown category, an unusable separator), and the working "
     "values stay as they were"},
    {"text",
     "string",
     {true, true, true, true},
     "the result text, the message or the fault's message; for an error, what is wrong with "
     "the line, quoting at most a short excerpt of it"},
    {"kind",
     "string",
     {false, false, true, false},
     "the fault's class, such as EConvertError (the number can't be read) or EOverflow (it is "
     "beyond the double range)"},
    {"base",
     "number",
     {true, true, true, false},
     "the working value in the category's base unit after the line"},
    {"value",
     "number",
     {true, true, true, false},
     "the working value in the target unit after the line"},
}};

// The working values are written so that they read back as exactly the same
// double (negative zero and subnormals included), always with a point or an
// exponent, whatever the locale.

// The fields by their place in kAnswerFields.
enum class AnswerFieldId : std::size_t { Outcome, Text, Kind, Base, Value };

// Each name of AnswerFieldId at its field's place in the table.
constexpr bool namesField(AnswerFieldId id, std::string_view name) noexcept {
    return kAnswerFields[static_cast<std::size_t>(id)].name == name;
}
static_assert(kAnswerFields.size() == 5 && namesField(AnswerFieldId::Outcome, "outcome") &&
                  namesField(AnswerFieldId::Text, "text") &&
                  namesField(AnswerFieldId::Kind, "kind") &&
                  namesField(AnswerFieldId::Base, "base") &&
                  namesField(AnswerFieldId::Value, "value"),
              "AnswerFieldId must name the fields of kAnswerFields in its order");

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
    std::string text_;       // the command's text, its buffer kept from line to line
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
