// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/cli/batch.h"

#include "tramelo/catalogue.h"
#include "tramelo/cli/shortest_double.h"
#include "tramelo/errors.h"
#include "tramelo/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

namespace tramelo::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Input is read in pieces of this size.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10U;
// How much of an overlong line is kept, and quoted in its answer.
constexpr std::size_t kOverlongKeptBytes = 64;
constexpr std::size_t kOverlongQuotedBytes = 32;

// ------------------------------------------------------------------ writing
//
// An answer is written straight into the output: its room is added first,
// for the longest text each part can take, then the parts are written one
// after another and the output cut back to what they took. Nothing is
// checked or grown between the parts, which for the common answer of plain
// text and two numbers is most of the cost of writing it.

// The most bytes a string of this many bytes takes as a JSON string: a byte
// becomes at most six ("\u001f"; a byte that is not UTF-8 becomes three,
// U+FFFD), and the quotes.
constexpr std::size_t stringRoom(std::size_t bytes) noexcept {
    return 6 * bytes + 2;
}

// The most bytes a working value takes as a JSON number ("null", or the
// shortest text and ".0").
constexpr std::size_t kNumberRoom = kShortestDoubleMaxChars + 2;

// Writes text as a JSON string at at and returns its end. Control
// characters, quotes and backslashes are escaped; bytes that are not UTF-8
// (a syntax error quotes the input it stopped at, whatever it was) become
// U+FFFD, so that the line is always valid JSON. at has stringRoom(size).
char* writeString(char* at, std::string_view text) noexcept {
    static constexpr char kHex[] = "0123456789abcdef";
    *at++ = '"';
    const char* from = text.data();
    const char* const end = from + text.size();
    for (;;) {
        // A run of printable ASCII that needs no escape goes in one copy.
        const char* const run = skipPlainBytes(from, end);
        if (run != from) {
            std::memcpy(at, from, static_cast<std::size_t>(run - from));
            at += run - from;
            from = run;
        }
        if (from == end) {
            break;
        }
        const auto byte = static_cast<unsigned char>(*from);
        if (byte >= 0x80) {
            const std::size_t length =
                decodeUtf8(std::string_view(from, static_cast<std::size_t>(end - from))).length;
            if (length != 0) {
                std::memcpy(at, from, length);
                at += length;
                from += length;
            } else {
                std::memcpy(at, "\xEF\xBF\xBD", 3); // U+FFFD in place of the one offending byte
                at += 3;
                ++from;
            }
            continue;
        }
        switch (byte) {
        case '"':
            std::memcpy(at, "\\\"", 2);
            at += 2;
            break;
        case '\\':
            std::memcpy(at, "\\\\", 2);
            at += 2;
            break;
        case '\n':
            std::memcpy(at, "\\n", 2);
            at += 2;
            break;
        case '\r':
            std::memcpy(at, "\\r", 2);
            at += 2;
            break;
        case '\t':
            std::memcpy(at, "\\t", 2);
            at += 2;
            break;
        default:
            if (byte < 0x20) {
                std::memcpy(at, "\\u00", 4);
                at[4] = kHex[byte >> 4U];
                at[5] = kHex[byte & 0xFU];
                at += 6;
            } else {
                *at++ = static_cast<char>(byte);
            }
        }
        ++from;
    }
    *at++ = '"';
    return at;
}

// Appends text as a JSON string (writeString).
void appendString(std::string& output, std::string_view text) {
    const std::size_t start = output.size();
    output.resize(start + stringRoom(text.size()));
    char* const end = writeString(output.data() + start, text);
    output.resize(static_cast<std::size_t>(end - output.data()));
}

// Writes a double as a JSON number that reads back as exactly the same
// double: the shortest such text (std::to_chars's, written faster), which
// never depends on the process locale. A text of digits only gets ".0" so
// that every reader takes it as a floating number (and -0.0 keeps its sign).
// at has kNumberRoom.
char* writeNumber(char* at, double value) noexcept {
    if (!std::isfinite(value)) {
        // The working values are always finite (the command refuses to store
        // anything else); JSON has no other way to say it.
        std::memcpy(at, "null", 4);
        return at + 4;
    }
    char* const start = at;
    at = writeShortest(at, value);
    // Only an integer can come out as digits alone.
    if (value == std::trunc(value) &&
        std::none_of(start, at, [](char c) { return c == '.' || c == 'e'; })) {
        *at++ = '.';
        *at++ = '0';
    }
    return at;
}

// What one answer line says; only the fields its outcome has are read.
struct Answer {
    Outcome outcome;
    std::string_view text;
    std::string_view kind{};
    double base = 0.0;
    double value = 0.0;
};

// A constant piece of an answer, held in a fixed room so that it is copied
// with one copy of a constant size (the bytes after its text are zeros that
// the next part overwrites).
struct AnswerPiece {
    static constexpr std::size_t kRoom = 48;
    std::array<char, kRoom> bytes{};
    std::size_t size = 0;
};

char* writePiece(char* at, const AnswerPiece& piece) noexcept {
    std::memcpy(at, piece.bytes.data(), AnswerPiece::kRoom);
    return at + piece.size;
}

// An answer of one outcome as constant text and the values of its fields:
// before[i] is the text before field i's value ("{" or "," and the field's
// name), after is the text after the last value. The outcome's own value is
// constant and part of the text.
struct AnswerTemplate {
    std::array<AnswerPiece, kAnswerFields.size()> before;
    AnswerPiece after;
};

AnswerPiece makePiece(std::string_view text) {
    AnswerPiece piece;
    if (text.size() > AnswerPiece::kRoom) {
        // The pieces are the table's names and the outcomes': never longer.
        std::abort();
    }
    std::copy(text.begin(), text.end(), piece.bytes.begin());
    piece.size = text.size();
    return piece;
}

const std::array<AnswerTemplate, kOutcomeCount> kAnswerTemplates = [] {
    std::array<AnswerTemplate, kOutcomeCount> templates;
    for (std::size_t outcome = 0; outcome < kOutcomeCount; ++outcome) {
        std::string text;
        std::string_view between = "{";
        for (std::size_t i = 0; i < kAnswerFields.size(); ++i) {
            if (!kAnswerFields[i].given[outcome]) {
                continue;
            }
            text += between;
            between = ",";
            appendString(text, kAnswerFields[i].name);
            text += ':';
            if (static_cast<AnswerFieldId>(i) == AnswerFieldId::Outcome) {
                appendString(text, kOutcomeNames[outcome]);
            } else {
                templates[outcome].before[i] = makePiece(std::exchange(text, {}));
            }
        }
        templates[outcome].after = makePiece(text + "}\n");
    }
    return templates;
}();

// Appends the answer line, newline included: the fields of kAnswerFields that
// its outcome has, in their order.
void appendAnswer(std::string& output, const Answer& answer) {
    const auto outcome = static_cast<std::size_t>(answer.outcome);
    const AnswerTemplate& form = kAnswerTemplates[outcome];
    const std::size_t start = output.size();
    output.resize(start + AnswerPiece::kRoom * (kAnswerFields.size() + 1) +
                  stringRoom(answer.text.size()) + stringRoom(answer.kind.size()) +
                  2 * kNumberRoom);
    char* at = output.data() + start;
    for (std::size_t i = 0; i < kAnswerFields.size(); ++i) {
        const auto field = static_cast<AnswerFieldId>(i);
        if (!kAnswerFields[i].given[outcome] || field == AnswerFieldId::Outcome) {
            continue;
        }
        at = writePiece(at, form.before[i]);
        switch (field) {
        case AnswerFieldId::Outcome:
            break; // part of the template
        case AnswerFieldId::Text:
            at = writeString(at, answer.text);
            break;
        case AnswerFieldId::Kind:
            at = writeString(at, answer.kind);
            break;
        case AnswerFieldId::Base:
            at = writeNumber(at, answer.base);
            break;
        case AnswerFieldId::Value:
            at = writeNumber(at, answer.value);
            break;
        }
    }
    at = writePiece(at, form.after);
    output.resize(static_cast<std::size_t>(at - output.data()));
}

void appendError(std::string& output, std::string_view what) {
    appendAnswer(output, {Outcome::Error, what});
}

} // namespace

void BatchSession::handleLine(std::string_view line, std::string& output) {
    if (std::all_of(line.begin(), line.end(),
                    [](char c) { return c == ' ' || c == '\t' || c == '\r'; })) {
        appendError(output, "empty line");
        return;
    }
    if (!reader_.read(line)) {
        appendError(output, reader_.problem());
        return;
    }

    const std::string_view categoryText = reader_.field(BatchLineReader::kCategory);
    const std::optional<Category> category = findCategory(categoryText);
    if (!category) {
        appendError(output, "unknown category " + quotedExcerpt(categoryText));
        return;
    }
    DecimalSeparator separator = defaultSeparator_;
    if (reader_.has(BatchLineReader::kSeparator)) {
        const ParsedSeparator parsed = parseSeparator(reader_.field(BatchLineReader::kSeparator));
        if (!parsed.problem.empty()) {
            appendError(output, "field \"separator\" " + std::string(parsed.problem));
            return;
        }
        separator = parsed.separator;
    }

    try {
        // Faults come back as a status, not raised: a batch may hold many.
        const ConvertCommand::Status status = command_.runWithoutRaising(
            {*category, reader_.field(BatchLineReader::kInput),
             reader_.field(BatchLineReader::kFrom), reader_.field(BatchLineReader::kTo), separator},
            text_);
        Answer answer{Outcome::Result, text_, {}, command_.baseValue(), command_.resultValue()};
        switch (status) {
        case ConvertCommand::Status::Result:
            break;
        case ConvertCommand::Status::Message:
            answer.outcome = Outcome::Message;
            break;
        case ConvertCommand::Status::NotANumber:
            answer.outcome = Outcome::Fault;
            answer.kind = EConvertError::kKind;
            break;
        case ConvertCommand::Status::Overflow:
            answer.outcome = Outcome::Fault;
            answer.kind = EOverflow::kKind;
            break;
        }
        appendAnswer(output, answer);
    } catch (const Exception& fault) {
        appendAnswer(output, {Outcome::Fault, fault.message(), fault.kind(), command_.baseValue(),
                              command_.resultValue()});
    }
}

void BatchSession::handleOverlongLine(std::string_view start, std::size_t lineBytes,
                                      std::size_t limit, std::string& output) {
    appendError(output, "line too long: " + std::to_string(lineBytes) + " bytes, the limit is " +
                            std::to_string(limit) + "; it starts " +
                            excerpt(start, kOverlongQuotedBytes));
}

namespace {

// One run of the batch: the line being read, and the answers not yet written.
//
// What it holds at any time, whatever the input's length: the read buffer
// (kPieceBytes); the current line, at most maxLineBytes (only its first
// kOverlongKeptBytes once it is too long); the work on one line, a few times
// its length (its decoded fields, the command's texts, the escaped answer);
// and the answers not yet written, less than kAnswerPieceBytes plus one
// answer, because they go out as soon as they reach kAnswerPieceBytes and
// before every wait for input. That last part is bounded by the gathering
// size, not by the line limit: one read of short lines has an answer for each
// of them. Strings keep their capacity and grow by doubling, so each can take
// up to three times its largest content while it grows. In all, a constant
// (about 4 * 64 KiB) plus a multiple of maxLineBytes.
class BatchRun {
public:
    BatchRun(std::ostream& out, std::ostream& err, DecimalSeparator defaultSeparator,
             std::size_t maxLineBytes)
        : session_(defaultSeparator), out_(out), err_(err), maxLineBytes_(maxLineBytes) {}

    // Reads source to its end and answers every line; the exit code.
    int readAll(std::streambuf& source);

private:
    bool take(std::string_view data);
    void answer(std::string_view line);
    bool write(bool flush);

    BatchSession session_;
    std::ostream& out_;
    std::ostream& err_;
    std::size_t maxLineBytes_;
    // Left uninitialised: each read fills what is then looked at.
    std::unique_ptr<std::array<char, kPieceBytes>> piece_ =
        std::make_unique_for_overwrite<std::array<char, kPieceBytes>>();
    std::string line_;          // the line so far; only its start once it is too long
    std::size_t lineBytes_ = 0; // the line's length so far, stored or not
    bool firstLine_ = true;
    std::string answers_; // not yet written
};

int BatchRun::readAll(std::streambuf& source) {
    for (;;) {
        std::streamsize available = source.in_avail();
        if (available <= 0) {
            // No complete line is waiting: every answer goes out before the
            // tool waits for more input.
            if (!write(true)) {
                return kExitIoError;
            }
            if (std::istream::traits_type::eq_int_type(source.sgetc(),
                                                       std::istream::traits_type::eof())) {
                break;
            }
            available = std::max<std::streamsize>(source.in_avail(), 1);
        }
        const std::streamsize got = source.sgetn(
            piece_->data(), std::min(available, static_cast<std::streamsize>(kPieceBytes)));
        if (got <= 0) {
            break;
        }
        if (!take({piece_->data(), static_cast<std::size_t>(got)})) {
            return kExitIoError;
        }
    }
    if (lineBytes_ > 0) {
        answer(line_); // the last line, without a line end
    }
    return write(true) ? kExitOk : kExitIoError;
}

// Adds a piece of input to the line, answering each line it ends, and writes
// the answers whenever they reach kAnswerPieceBytes; false when that failed.
bool BatchRun::take(std::string_view data) {
    for (;;) {
        const std::size_t end = data.find('\n');
        const std::string_view part = data.substr(0, end);
        if (end != std::string_view::npos && lineBytes_ == 0 && part.size() <= maxLineBytes_) {
            // A whole line within the piece is answered where it stands.
            answer(part);
        } else {
            if (lineBytes_ + part.size() <= maxLineBytes_) {
                line_.append(part);
            } else {
                // Too long: only the start is kept, for the answer to quote.
                line_.resize(std::min(line_.size(), kOverlongKeptBytes));
                line_.append(part.substr(0, kOverlongKeptBytes - line_.size()));
            }
            lineBytes_ += part.size();
            if (end == std::string_view::npos) {
                return true;
            }
            answer(line_);
        }
        // Checked after every answer, not once per piece: a piece of short
        // lines has answers many times its own size.
        if (answers_.size() >= kAnswerPieceBytes && !write(false)) {
            return false;
        }
        data.remove_prefix(end + 1);
    }
}

// Answers the line that ends here: line is its text, or its start when it
// is too long.
void BatchRun::answer(std::string_view line) {
    if (lineBytes_ > maxLineBytes_) {
        BatchSession::handleOverlongLine(line, lineBytes_, maxLineBytes_, answers_);
    } else {
        std::string_view text = line;
        if (firstLine_ && text.starts_with(kByteOrderMark)) {
            text.remove_prefix(kByteOrderMark.size());
        }
        session_.handleLine(text, answers_);
    }
    firstLine_ = false;
    line_.clear();
    lineBytes_ = 0;
}

// Writes the answers so far; false, after a message, when that failed.
bool BatchRun::write(bool flush) {
    out_.write(answers_.data(), static_cast<std::streamsize>(answers_.size()));
    answers_.clear();
    if (flush) {
        out_.flush();
    }
    if (!out_) {
        err_ << "tramelo-convert: can't write the answers\n";
        return false;
    }
    return true;
}

int inputFailed(std::ostream& err) {
    err << "tramelo-convert: can't read the input\n";
    return kExitIoError;
}

} // namespace

int runBatch(std::istream& in, std::ostream& out, std::ostream& err,
             DecimalSeparator defaultSeparator, std::size_t maxLineBytes) {
    std::streambuf* const source = in.rdbuf();
    if (source == nullptr) {
        return inputFailed(err);
    }
    BatchRun run(out, err, defaultSeparator, maxLineBytes);
    try {
        return run.readAll(*source);
    } catch (const std::ios_base::failure&) {
        // The input's stream buffer reports a failed read this way (a file
        // stream buffer does when read(2) fails, say on a directory).
        return inputFailed(err);
    }
}

} // namespace tramelo::cli
