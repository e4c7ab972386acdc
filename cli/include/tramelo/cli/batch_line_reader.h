// SPDX-License-Identifier: GPL-3.0-or-later
// One line of the batch protocol, read strictly: the whole line is one JSON
// object (RFC 8259) and nothing else but blanks, whose fields are
// "category", "input", "from", "to" and optionally "separator", each once and
// each a string.
//
// The reader checks the whole line's JSON syntax, decoding only what it
// needs: the strings of the known fields and the names of the line's own
// fields. A problem with the content (not an object, an unknown, repeated or
// mistyped field) is noted where it is met and reading goes on, so that a
// syntax error anywhere in the line takes precedence; then come the missing
// fields. Numbers are checked for their syntax only: a value such as 1e400 is
// a number like any other, and so no string.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tramelo::cli {

// A short piece of text for a message: the text itself when it has at most
// maxBytes bytes, else its first characters up to maxBytes bytes followed by
// "…" (U+2026), so that a message never quotes a long input whole.
[[nodiscard]] std::string excerpt(std::string_view text, std::size_t maxBytes = 64);

// The excerpt in double quotes, as messages name a field or a category.
[[nodiscard]] std::string quotedExcerpt(std::string_view text);

// The first byte from at on, before end, that is not printable ASCII or is
// a quote or a backslash: the end of a run that a JSON string holds as it
// stands. end when there is none.
[[nodiscard]] const char* skipPlainBytes(const char* at, const char* end) noexcept;

class BatchLineReader {
public:
    enum Field : std::size_t { kCategory, kInput, kFrom, kTo, kSeparator, kFieldCount };
    static constexpr std::array<std::string_view, kFieldCount> kFieldNames{
        "category", "input", "from", "to", "separator"};

    // Reads one line (without its line end). True when it is a command;
    // otherwise problem() says what is wrong with it.
    bool read(std::string_view line);

    // Reads the line as read does, with the general reading only: no quick
    // pass for the usual shape of line first. read must give the same
    // result, problem and fields for every line; the tests and the fuzz
    // target hold it to that.
    bool readGeneral(std::string_view line);

    // What is wrong with the last line read, empty when nothing is.
    [[nodiscard]] const std::string& problem() const noexcept { return problem_; }

    // Whether the last line gave the field, and its decoded text: valid while
    // the line that was read is, until the next read.
    [[nodiscard]] bool has(Field field) const noexcept { return present_[field]; }
    [[nodiscard]] std::string_view field(Field field) const noexcept { return fields_[field]; }

private:
    // What reading does next.
    enum class Next { Value, AfterValue, Stop };

    // Whether readPlainLine read the line, or found a value it must decode.
    enum class PlainLine { Yes, No, Decoding };

    template <bool Decoding> PlainLine readPlainLine() noexcept(!Decoding);
    const char* readDecodedValue(std::size_t field, const char* quote);
    void readLine();
    // readLine's steps, inline so that the compiler may fold them back into
    // its loop (a batch reads a line in a dozen steps); only batch_line_reader.cpp
    // calls them, and defines them.
    inline Next readValue(std::size_t& member);
    inline bool readFieldString(std::size_t field);
    inline Next readOpening(std::size_t& member);
    inline Next readAfterValue(std::size_t& member);
    bool readKey(std::size_t& member);
    std::string_view readPlainString() noexcept;
    bool readString(std::string* decoded);
    bool readEscape(std::string* decoded);
    bool readNumber();
    bool readLiteral();
    void skipBlanks() noexcept;
    bool syntaxError(std::string_view what);
    void note(std::string problem);

    std::string_view text_;
    std::size_t pos_ = 0;
    // The fields' texts: views of the line, or of decoded_ for a string with
    // escapes.
    std::array<std::string_view, kFieldCount> fields_;
    // The decoded texts of strings with escapes, kept from line to line so
    // that their buffers are reused.
    std::array<std::string, kFieldCount> decoded_;
    std::array<bool, kFieldCount> present_{}; // given as a string
    std::array<bool, kFieldCount> named_{};   // named at all
    std::string key_;
    std::string open_; // the '{' and '[' not yet closed
    std::string problem_;
};

} // namespace tramelo::cli
