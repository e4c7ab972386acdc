// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the batch protocol's strict line reader (BatchLineReader),
// against nlohmann's JSON parser as the independent oracle.
//
// Input: one line, any bytes. nlohmann's SAX parser decides whether the line
// is JSON, except where it is knowingly more lenient than the protocol: it
// stops at a NUL byte and skips a leading byte-order mark, and both make the
// line no JSON for the reader. A line on which nlohmann reports a number
// beyond the double range is not compared (nlohmann stops there; the reader
// takes it as a number like any other).
//
// Checked: the reader reports a syntax error ("invalid JSON: ...") exactly
// when the oracle rejects the line; otherwise its problem is the one an
// oracle built on nlohmann's events finds (the first of: not an object, an
// unknown, repeated or non-string field, in the order met; then a missing
// field), and for a command every field's decoded text is nlohmann's. And
// read, which tries a quick pass for the usual lines first, gives exactly
// what readGeneral (the general reading alone) gives: verdict, problem and
// fields.
#include "fuzz_support.h"
#include "tramelo/cli/batch_line_reader.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tramelo::fuzz {
namespace {

using Json = nlohmann::json;
using Reader = cli::BatchLineReader;
constexpr std::size_t kNone = Reader::kFieldCount;

// The protocol's content rules on nlohmann's events.
class Oracle final : public nlohmann::json_sax<Json> {
public:
    std::array<std::string, Reader::kFieldCount> fields;
    std::array<bool, Reader::kFieldCount> present{};
    std::string problem;
    bool overflow = false;

    bool null() override { return value(); }
    bool boolean(bool /*value*/) override { return value(); }
    bool number_integer(number_integer_t /*value*/) override { return value(); }
    bool number_unsigned(number_unsigned_t /*value*/) override { return value(); }
    bool number_float(number_float_t /*value*/, const string_t& /*text*/) override {
        return value();
    }
    bool binary(binary_t& /*value*/) override { return value(); }
    bool string(string_t& text) override {
        if (depth_ == 1 && member_ != kNone) {
            fields[member_] = text;
            present[member_] = true;
            member_ = kNone;
            return true;
        }
        return value();
    }
    bool start_object(std::size_t /*elements*/) override {
        if (depth_ == 0) {
            isObject_ = true;
        } else {
            value();
        }
        ++depth_;
        return true;
    }
    bool start_array(std::size_t /*elements*/) override {
        value();
        ++depth_;
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& name) override {
        if (depth_ != 1 || !isObject_) {
            return true;
        }
        member_ = kNone;
        for (std::size_t field = 0; field < Reader::kFieldCount; ++field) {
            if (name == Reader::kFieldNames[field]) {
                member_ = field;
            }
        }
        if (member_ == kNone) {
            note("unknown field " + cli::quotedExcerpt(name));
        } else if (named_[member_]) {
            note("duplicate field " + cli::quotedExcerpt(name));
        }
        if (member_ != kNone) {
            named_[member_] = true;
        }
        return true;
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const Json::exception& error) override {
        overflow = error.id == 406; // number overflow
        return false;
    }

    // The problem once the whole line has been seen.
    void finish() {
        for (std::size_t field = 0; field < Reader::kSeparator; ++field) {
            if (!present[field]) {
                note("missing field " + cli::quotedExcerpt(Reader::kFieldNames[field]));
            }
        }
    }

private:
    // A value other than a field's string.
    bool value() {
        if (depth_ == 0) {
            note("the line is not a JSON object");
        } else if (depth_ == 1 && member_ != kNone) {
            note("field " + cli::quotedExcerpt(Reader::kFieldNames[member_]) + " must be a string");
            member_ = kNone;
        }
        return true;
    }
    void note(std::string text) {
        if (problem.empty()) {
            problem = std::move(text);
        }
    }

    std::size_t depth_ = 0;
    bool isObject_ = false;
    std::size_t member_ = kNone;
    std::array<bool, Reader::kFieldCount> named_{};
};

void run(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    static Reader reader; // one for all lines, as a batch session keeps it
    static Reader general;
    const bool command = reader.read(line);
    const std::string& problem = reader.problem();
    check(command == problem.empty(), "a command with a problem, or the reverse", problem);

    check(general.readGeneral(line) == command, "the quick pass and the general reading differ",
          problem + " | general: " + general.problem());
    check(general.problem() == problem, "the quick pass and the general reading differ",
          problem + " | general: " + general.problem());
    for (std::size_t field = 0; field < Reader::kFieldCount; ++field) {
        const auto which = static_cast<Reader::Field>(field);
        check(reader.has(which) == general.has(which),
              "a field's presence differs from the general reading's", Reader::kFieldNames[field]);
        check(!reader.has(which) || reader.field(which) == general.field(which),
              "a field's text differs from the general reading's", reader.field(which));
    }
    const bool syntaxError = problem.starts_with("invalid JSON: ");

    if (line.find('\0') != std::string_view::npos || line.starts_with("\xEF\xBB\xBF")) {
        check(syntaxError, "a NUL byte or a byte-order mark was taken", problem);
        return;
    }
    Oracle oracle;
    const bool json = Json::sax_parse(line, &oracle);
    if (oracle.overflow) {
        return;
    }
    if (!json) {
        check(syntaxError, "a line that is no JSON was taken as JSON", problem);
        return;
    }
    check(!syntaxError, "a JSON line was refused", problem);
    oracle.finish();
    check(problem == oracle.problem, "not the problem the oracle finds",
          problem + " | oracle: " + oracle.problem);
    if (command) {
        for (std::size_t field = 0; field < Reader::kFieldCount; ++field) {
            const auto which = static_cast<Reader::Field>(field);
            check(reader.has(which) == oracle.present[field], "a field's presence differs",
                  Reader::kFieldNames[field]);
            check(!reader.has(which) || reader.field(which) == oracle.fields[field],
                  "a field's text differs", reader.field(which));
        }
    }
}

} // namespace
} // namespace tramelo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tramelo::fuzz::run(data, size);
    return 0;
}
