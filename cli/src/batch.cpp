// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/cli/batch.h"

#include "tramelo/catalogue.h"
#include "tramelo/cli/run_cli.h"
#include "tramelo/errors.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>

namespace tramelo::cli {
namespace {

using Json = nlohmann::json;
using Field = BatchSession::Field;

constexpr std::array<std::string_view, BatchSession::kFieldCount> kFieldNames{
    "category", "input", "from", "to", "separator"};

std::string inQuotes(std::string_view text) {
    std::string result = "\"";
    result += text;
    result += '"';
    return result;
}

// ------------------------------------------------------------------ reading

// Takes one line apart as it is parsed, without building a document: the
// string values of the known top-level fields go straight into the session's
// buffers. Every problem is noted, the first one kept, and parsing goes on, so
// that a syntax error anywhere in the line takes precedence over a problem
// with its content.
class RequestReader final : public nlohmann::json_sax<Json> {
public:
    explicit RequestReader(std::array<std::string, BatchSession::kFieldCount>& fields) noexcept
        : fields_(fields) {}

    // What is wrong with the line, or empty when all fields are there.
    [[nodiscard]] std::string problem() const {
        if (!syntaxError_.empty()) {
            return syntaxError_;
        }
        if (!problem_.empty()) {
            return problem_;
        }
        for (std::size_t field = 0; field < BatchSession::kSeparator; ++field) {
            if (!present_[field]) {
                return "missing field " + inQuotes(kFieldNames[field]);
            }
        }
        return {};
    }

    [[nodiscard]] bool has(Field field) const noexcept { return present_[field]; }

    bool null() override { return value(false); }
    bool boolean(bool /*value*/) override { return value(false); }
    bool number_integer(number_integer_t /*value*/) override { return value(false); }
    bool number_unsigned(number_unsigned_t /*value*/) override { return value(false); }
    bool number_float(number_float_t /*value*/, const string_t& /*text*/) override {
        return value(false);
    }
    bool binary(binary_t& /*value*/) override { return value(false); }
    bool string(string_t& text) override {
        if (depth_ == 1 && member_ < BatchSession::kFieldCount) {
            fields_[member_].assign(text);
            present_[member_] = true;
            return true;
        }
        return value(false);
    }

    bool start_object(std::size_t /*elements*/) override {
        const bool ok = value(true);
        ++depth_;
        return ok;
    }
    bool start_array(std::size_t /*elements*/) override {
        const bool ok = value(false);
        ++depth_;
        return ok;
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
        if (depth_ != 1) {
            return true;
        }
        member_ = kUnknownMember;
        for (std::size_t field = 0; field < BatchSession::kFieldCount; ++field) {
            if (name == kFieldNames[field]) {
                member_ = field;
            }
        }
        // A misspelt field (say "seperator") would otherwise go unnoticed.
        if (member_ == kUnknownMember) {
            note("unknown field " + inQuotes(name));
        }
        return true;
    }

    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/,
                     const Json::exception& error) override {
        // what() is "[json.exception.parse_error.101] parse error at ..."; the
        // bracketed id means nothing to the user.
        std::string_view detail = error.what();
        if (const auto end = detail.find("] "); end != std::string_view::npos) {
            detail.remove_prefix(end + 2);
        }
        syntaxError_ = "invalid JSON: " + std::string(detail);
        return false;
    }

private:
    static constexpr std::size_t kUnknownMember = BatchSession::kFieldCount;

    // Any value other than a string that is a field's value (isObject: it is
    // an object, which is right only for the line itself).
    bool value(bool isObject) {
        if (depth_ == 0 && !isObject) {
            note("the line is not a JSON object");
        } else if (depth_ == 1 && member_ < BatchSession::kFieldCount) {
            note("field " + inQuotes(kFieldNames[member_]) + " must be a string");
        }
        return true;
    }

    void note(std::string problem) {
        if (problem_.empty()) {
            problem_ = std::move(problem);
        }
    }

    std::array<std::string, BatchSession::kFieldCount>& fields_;
    std::array<bool, BatchSession::kFieldCount> present_{};
    std::size_t depth_ = 0;
    std::size_t member_ = kUnknownMember;
    std::string syntaxError_;
    std::string problem_;
};

// ------------------------------------------------------------------ writing

// Appends text as a JSON string. Control characters, quotes and backslashes
// are escaped; bytes that are not UTF-8 (a syntax error quotes the input it
// stopped at, whatever it was) become U+FFFD, so that the line is always valid
// JSON.
void appendString(std::string& output, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    output += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            // Well-formed sequences per the Unicode standard (table 3-7): no
            // overlong forms, no surrogates, nothing above U+10FFFF.
            std::size_t length = 0;
            unsigned char low = 0x80;
            unsigned char high = 0xBF;
            if (byte >= 0xC2 && byte <= 0xDF) {
                length = 2;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                length = 3;
                low = byte == 0xE0 ? 0xA0 : 0x80;
                high = byte == 0xED ? 0x9F : 0xBF;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                length = 4;
                low = byte == 0xF0 ? 0x90 : 0x80;
                high = byte == 0xF4 ? 0x8F : 0xBF;
            }
            bool wellFormed = length != 0 && i + length <= text.size();
            for (std::size_t k = 1; wellFormed && k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                wellFormed = k == 1 ? next >= low && next <= high : (next & 0xC0U) == 0x80U;
            }
            if (wellFormed) {
                output.append(text.substr(i, length));
                i += length;
            } else {
                output += "\xEF\xBF\xBD"; // U+FFFD in place of the one offending byte
                ++i;
            }
            continue;
        }
        switch (byte) {
        case '"':
            output += "\\\"";
            break;
        case '\\':
            output += "\\\\";
            break;
        case '\n':
            output += "\\n";
            break;
        case '\r':
            output += "\\r";
            break;
        case '\t':
            output += "\\t";
            break;
        default:
            if (byte < 0x20) {
                output += "\\u00";
                output += kHex[byte >> 4U];
                output += kHex[byte & 0xFU];
            } else {
                output += static_cast<char>(byte);
            }
        }
        ++i;
    }
    output += '"';
}

// Appends a double as a JSON number that reads back as exactly the same
// double: std::to_chars writes the shortest such text and never looks at the
// process locale. A text of digits only gets ".0" so that every reader takes
// it as a floating number (and -0.0 keeps its sign).
void appendNumber(std::string& output, double value) {
    if (!std::isfinite(value)) {
        // The working values are always finite (the command refuses to store
        // anything else); JSON has no other way to say it.
        output += "null";
        return;
    }
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    output += text;
    if (text.find_first_not_of("-0123456789") == std::string_view::npos) {
        output += ".0";
    }
}

void appendError(std::string& output, std::string_view what) {
    output += R"({"outcome":"error","text":)";
    appendString(output, what);
    output += "}\n";
}

} // namespace

void BatchSession::handleLine(std::string_view line, std::string& output) {
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
        appendError(output, "empty line");
        return;
    }

    RequestReader reader(fields_);
    Json::sax_parse(line, &reader);
    if (const std::string problem = reader.problem(); !problem.empty()) {
        appendError(output, problem);
        return;
    }

    const std::optional<Category> category = findCategory(fields_[kCategory]);
    if (!category) {
        appendError(output, "unknown category " + inQuotes(fields_[kCategory]));
        return;
    }
    DecimalSeparator separator = defaultSeparator_;
    if (reader.has(kSeparator)) {
        separator = DecimalSeparator::fromText(fields_[kSeparator]);
        if (separator.text() != fields_[kSeparator]) {
            appendError(output, "field \"separator\" must be exactly one character");
            return;
        }
    }

    try {
        const ConvertOutcome outcome =
            command_.run({*category, fields_[kInput], fields_[kFrom], fields_[kTo], separator});
        output += outcome.kind == ConvertOutcome::Kind::Result ? R"({"outcome":"result","text":)"
                                                               : R"({"outcome":"message","text":)";
        appendString(output, outcome.text);
    } catch (const Exception& fault) {
        output += R"({"outcome":"fault","text":)";
        appendString(output, fault.message());
        output += R"(,"kind":)";
        appendString(output, fault.kind());
    }
    output += R"(,"base":)";
    appendNumber(output, command_.baseValue());
    output += R"(,"value":)";
    appendNumber(output, command_.resultValue());
    output += "}\n";
}

int runBatch(std::istream& in, std::ostream& out, std::ostream& err,
             DecimalSeparator defaultSeparator) {
    BatchSession session(defaultSeparator);
    std::string line;
    std::string answer;
    while (std::getline(in, line)) {
        answer.clear();
        session.handleLine(line, answer);
        out.write(answer.data(), static_cast<std::streamsize>(answer.size()));
        // Every answer is out before the tool waits for more input, so a
        // client that talks line by line always gets its answer; while more
        // input is already buffered, answers are written in larger pieces.
        if (in.rdbuf()->in_avail() <= 0) {
            out.flush();
        }
        if (!out) {
            err << "tramelo-convert: can't write the answers\n";
            return kExitIoError;
        }
    }
    if (in.bad()) {
        err << "tramelo-convert: can't read the input\n";
        return kExitIoError;
    }
    return kExitOk;
}

} // namespace tramelo::cli
