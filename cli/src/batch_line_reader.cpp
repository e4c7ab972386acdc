// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/cli/batch_line_reader.h"

#include "tramelo/utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tramelo::cli {
namespace {

constexpr std::size_t kNoField = BatchLineReader::kFieldCount;
// How much of the text a syntax error shows from where it stopped.
constexpr std::size_t kFoundExcerptBytes = 16;

constexpr bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

int hexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The code unit of a \uXXXX escape whose four digits start text, or -1.
long fourHexDigits(std::string_view text) noexcept {
    if (text.size() < 4) {
        return -1;
    }
    long value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0U | (c >> 6U));
        out += static_cast<char>(0x80U | (c & 0x3FU));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0U | (c >> 12U));
        out += static_cast<char>(0x80U | ((c >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (c & 0x3FU));
    } else {
        out += static_cast<char>(0xF0U | (c >> 18U));
        out += static_cast<char>(0x80U | ((c >> 12U) & 0x3FU));
        out += static_cast<char>(0x80U | ((c >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (c & 0x3FU));
    }
}

// A JSON blank.
constexpr bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A byte that stands for itself in a string: printable ASCII but the quote
// and the backslash.
constexpr bool isPlain(char c) noexcept {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20U && byte < 0x80U && byte != '"' && byte != '\\';
}

// The field a member's name names, or kNoField. The names' lengths differ,
// so the length picks the one name to compare.
std::size_t fieldNamed(std::string_view name) noexcept {
    using Reader = BatchLineReader;
    const auto is = [name](std::size_t field) {
        return name == Reader::kFieldNames[field] ? field : kNoField;
    };
    switch (name.size()) {
    case Reader::kFieldNames[Reader::kCategory].size():
        return is(Reader::kCategory);
    case Reader::kFieldNames[Reader::kInput].size():
        return is(Reader::kInput);
    case Reader::kFieldNames[Reader::kFrom].size():
        return is(Reader::kFrom);
    case Reader::kFieldNames[Reader::kTo].size():
        return is(Reader::kTo);
    case Reader::kFieldNames[Reader::kSeparator].size():
        return is(Reader::kSeparator);
    default:
        return kNoField;
    }
}

// The bracket that closes an open one.
constexpr char closing(char open) noexcept {
    return open == '{' ? '}' : ']';
}

// The eight bytes at at (at least eight must be left), the first in memory
// the least significant.
inline std::uint64_t loadWord(const char* at) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        // std::byteswap is C++23.
        word = __builtin_bswap64(word);
    }
    return word;
}

// The bytes of a word (as loadWord gives it) that are not plain, each as its
// top bit; exact for the lowest such byte only, which is all that is looked
// at. A byte below that one is plain, 0x20 to 0x7F but the quote and the
// backslash, so that none of the differences below borrows from it or has
// its top bit there. The lowest byte that is not plain gets its top bit from
// one of them: a quote or a backslash is zero once xor-ed with its own byte,
// and less one it is 0xFF; a byte below 0x20 less 0x20 is 0xE0 or more; a
// byte that is not ASCII has the top bit itself. Bytes above it may be
// marked too, by a borrow.
constexpr std::uint64_t notPlainBytes(std::uint64_t word) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101U;
    constexpr std::uint64_t kTops = 0x8080808080808080U;
    return (((word ^ ('"' * kOnes)) - kOnes) | ((word ^ ('\\' * kOnes)) - kOnes) |
            (word - 0x20 * kOnes) | word) &
           kTops;
}

} // namespace

// The first byte from at on that is not plain, or end. Eight bytes at a time
// while eight are left.
const char* skipPlainBytes(const char* at, const char* end) noexcept {
    while (end - at >= 8) {
        const std::uint64_t special = notPlainBytes(loadWord(at));
        if (special != 0) {
            return at + static_cast<unsigned>(std::countr_zero(special)) / 8U;
        }
        at += 8;
    }
    while (at != end && isPlain(*at)) {
        ++at;
    }
    return at;
}

std::string excerpt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    // Cut before a character that would not fit whole.
    std::size_t cut = 0;
    while (cut < maxBytes) {
        const std::size_t length = decodeUtf8(text.substr(cut)).length;
        const std::size_t step = length == 0 ? 1 : length; // a stray byte stays one byte
        if (cut + step > maxBytes) {
            break;
        }
        cut += step;
    }
    std::string result(text.substr(0, cut));
    result += "\xE2\x80\xA6"; // …
    return result;
}

std::string quotedExcerpt(std::string_view text) {
    std::string result = "\"";
    result += excerpt(text);
    result += '"';
    return result;
}

bool BatchLineReader::read(std::string_view line) {
    text_ = line;
    PlainLine plain = readPlainLine<false>();
    if (plain == PlainLine::Decoding) {
        plain = readPlainLine<true>();
    }
    if (plain == PlainLine::Yes) {
        problem_.clear();
        return true;
    }
    return readGeneralLine();
}

bool BatchLineReader::readGeneral(std::string_view line) {
    text_ = line;
    return readGeneralLine();
}

bool BatchLineReader::readGeneralLine() {
    pos_ = 0;
    present_ = {};
    named_ = {};
    open_.clear();
    problem_.clear();
    readLine();
    for (std::size_t field = 0; field < kSeparator && problem_.empty(); ++field) {
        if (!present_[field]) {
            // A known name is short: its excerpt is the name itself.
            problem_ = "missing field \"";
            problem_ += kFieldNames[field];
            problem_ += '"';
        }
    }
    return problem_.empty();
}

namespace {

// Whether the bytes from at on, before end, start with pattern (without its
// terminating NUL). The length is known when compiling, so the comparison
// becomes a load or two and compares.
template <std::size_t N>
inline bool startsWith(const char* at, const char* end, const char (&pattern)[N]) noexcept {
    return end - at >= static_cast<std::ptrdiff_t>(N - 1) && std::memcmp(at, pattern, N - 1) == 0;
}

// Past the blanks from at on, and then past the byte c; nullptr when another
// byte comes first. The caller knows that a byte other than c and the blanks
// comes before the end. Out of line: the callers try the usual cases first.
[[gnu::noinline]] const char* pastBlanksAnd(char c, const char* at) noexcept {
    while (isBlank(*at)) {
        ++at;
    }
    return *at == c ? at + 1 : nullptr;
}

// Past the byte c after any blanks from at on; nullptr when another byte
// comes first. Most lines have no blanks there, some a space. The caller
// knows that a byte other than c and the blanks comes before the end.
inline const char* pastByte(char c, const char* at) noexcept {
    if (*at == c) {
        return at + 1;
    }
    // at[1] is there: at[0] is a blank, not the last byte.
    if (*at == ' ' && at[1] == c) {
        return at + 2;
    }
    return pastBlanksAnd(c, at);
}

// A string's closing quote, from the string's first byte on: the first byte
// that is not plain must be it; nullptr when it is another byte or there is
// none. A word at a time; fewer than eight bytes left are read as the top of
// the word that ends at end, shifted down, with zero bytes (not plain) above
// them: the caller knows that the line has at least eight bytes up to end.
inline const char* closingQuote(const char* at, const char* end) noexcept {
    for (;;) {
        const auto left = end - at;
        if (left < 8) {
            if (left == 0) {
                return nullptr;
            }
            const auto shift = static_cast<unsigned>(8 - left) * 8U;
            const std::uint64_t special = notPlainBytes(loadWord(end - 8) >> shift);
            const char* const stop = at + static_cast<unsigned>(std::countr_zero(special)) / 8U;
            return stop != end && *stop == '"' ? stop : nullptr;
        }
        const std::uint64_t special = notPlainBytes(loadWord(at));
        if (special != 0) {
            const char* const stop = at + static_cast<unsigned>(std::countr_zero(special)) / 8U;
            return *stop == '"' ? stop : nullptr;
        }
        at += 8;
    }
}

} // namespace

// The line most commands are: one object whose members are each a known
// field, given once, with a string value; names printable ASCII without
// escapes; every required field there. Such a line is read in one pass that
// matches names where they stand and keeps the values as views of the line.
// Without Decoding, a value with an escape or a byte that is not ASCII (or
// that is no JSON string) stops the pass with PlainLine::Decoding; with it,
// such a value goes through readString, which decodes it (or finds it is no
// JSON string) as the general reading would. The pass without Decoding calls
// no function outside this file, and so keeps its constants in registers.
// PlainLine::No for any other line, which readGeneral then reads from the
// start: this reading never decides a problem itself (the general reading
// says what is wrong with the line, if anything, and starts afresh).
//
// The object's closing brace is found first, as the line's last byte but
// blanks. No byte before it is a brace that ends the pass, so a scan for a
// quote, a colon, a comma or past blanks stops at that brace at the latest,
// and only the scans of several bytes at a time (names and values) look at
// how many bytes are left. Nothing after the line's end is ever read.
template <bool Decoding>
BatchLineReader::PlainLine BatchLineReader::readPlainLine() noexcept(!Decoding) {
    const char* const begin = text_.data();
    const char* end = begin + text_.size();
    while (end != begin && isBlank(end[-1])) {
        --end;
    }
    // Any command has more than a word's bytes, which closingQuote relies on.
    if (end - begin < 8 || end[-1] != '}') {
        return PlainLine::No;
    }
    const char* const close = end - 1;
    const char* at = pastByte('{', begin);
    if (at == nullptr) {
        return PlainLine::No;
    }
    at = pastByte('"', at);
    unsigned given = 0; // a bit for each field met
    // Each turn reads a member from the first byte of its name.
    while (at != nullptr) {
        // The name and its closing quote, matched where they stand: a name
        // that is a known one's prefix or extension, or has an escape or a
        // byte that is not plain, matches none.
        static_assert(kFieldNames[kCategory] == "category" && kFieldNames[kInput] == "input" &&
                      kFieldNames[kFrom] == "from" && kFieldNames[kTo] == "to" &&
                      kFieldNames[kSeparator] == "separator");
        std::size_t field = kNoField;
        switch (*at) {
        case 'c':
            if (startsWith(at, end, "category\"")) {
                field = kCategory;
                at += sizeof "category";
            }
            break;
        case 'i':
            if (startsWith(at, end, "input\"")) {
                field = kInput;
                at += sizeof "input";
            }
            break;
        case 'f':
            if (startsWith(at, end, "from\"")) {
                field = kFrom;
                at += sizeof "from";
            }
            break;
        case 't':
            if (startsWith(at, end, "to\"")) {
                field = kTo;
                at += sizeof "to";
            }
            break;
        case 's':
            if (startsWith(at, end, "separator\"")) {
                field = kSeparator;
                at += sizeof "separator";
            }
            break;
        default:
            break;
        }
        const unsigned bit = 1U << field;
        if (field == kNoField || (given & bit) != 0) {
            return PlainLine::No;
        }
        given |= bit;
        at = pastByte(':', at);
        if (at == nullptr) {
            return PlainLine::No;
        }
        at = pastByte('"', at);
        if (at == nullptr) {
            return PlainLine::No;
        }
        const char* stop = closingQuote(at, end);
        if (stop != nullptr) {
            fields_[field] = std::string_view(at, static_cast<std::size_t>(stop - at));
        } else if constexpr (Decoding) {
            stop = readDecodedValue(field, at - 1);
            if (stop == nullptr) {
                return PlainLine::No;
            }
        } else {
            return PlainLine::Decoding;
        }
        // stop is the closing quote, before close, and so stop[1] is there.
        at = stop + 1;
        if (*at == ',') {
            at = pastByte('"', at + 1);
            continue;
        }
        if (*at != '}') {
            at = pastBlanksAnd(',', at);
            if (at == nullptr) {
                at = stop + 1;
                while (isBlank(*at)) {
                    ++at;
                }
                if (*at != '}') {
                    return PlainLine::No;
                }
            } else {
                at = pastByte('"', at);
                continue;
            }
        }
        // The closing brace must be close: only blanks come after it.
        if (at != close) {
            return PlainLine::No;
        }
        constexpr unsigned kRequired = (1U << kSeparator) - 1;
        if ((given & kRequired) != kRequired) {
            return PlainLine::No;
        }
        present_ = {true, true, true, true, (given >> kSeparator) != 0};
        return PlainLine::Yes;
    }
    return PlainLine::No;
}

// The value of the field from its opening quote at quote, for readPlainLine:
// a string with an escape or a byte that is not ASCII, decoded as the general
// reading decodes it. Its closing quote, or nullptr when it is no string.
[[gnu::noinline]] const char* BatchLineReader::readDecodedValue(std::size_t field,
                                                                const char* quote) {
    pos_ = static_cast<std::size_t>(quote - text_.data());
    std::string& decoded = decoded_[field];
    decoded.clear();
    if (!readString(&decoded)) {
        return nullptr;
    }
    fields_[field] = decoded;
    return text_.data() + pos_ - 1;
}

// Reads the line as one JSON value and checks that nothing follows it. The
// nesting is kept in open_, not on the call stack, so that no depth of
// brackets can exhaust it: each step reads one value, or what follows one.
void BatchLineReader::readLine() {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] != '{') {
        note("the line is not a JSON object");
    }
    std::size_t member = kNoField; // the field whose value comes next
    Next next = Next::Value;
    while (next != Next::Stop) {
        next = next == Next::Value ? readValue(member) : readAfterValue(member);
    }
}

// A value, the field's when member names one. Opening an object or array
// reads up to its first value, or past its end when it is empty.
BatchLineReader::Next BatchLineReader::readValue(std::size_t& member) {
    const std::size_t field = std::exchange(member, kNoField);
    skipBlanks();
    if (pos_ == text_.size()) {
        syntaxError("expected a value");
        return Next::Stop;
    }
    const char c = text_[pos_];
    if (c == '"') {
        return readFieldString(field) ? Next::AfterValue : Next::Stop;
    }
    if (field != kNoField) {
        note("field " + quotedExcerpt(kFieldNames[field]) + " must be a string");
    }
    if (c == '{' || c == '[') {
        return readOpening(member);
    }
    const bool read = c == '-' || isDigit(c) ? readNumber() : readLiteral();
    return read ? Next::AfterValue : Next::Stop;
}

// A string from its opening quote: the field's text when field names one.
bool BatchLineReader::readFieldString(std::size_t field) {
    if (field == kNoField) {
        return readString(nullptr);
    }
    // A string without escapes is its own text: the field is a view of the
    // line, and nothing is copied. Only one with escapes is decoded. Until
    // the string is read whole the field is not given: a field given twice
    // decodes its second string into the buffer that may hold the first's
    // text, which a syntax error would leave half overwritten (or moved).
    present_[field] = false;
    fields_[field] = {};
    std::string_view text = readPlainString();
    if (text.data() == nullptr) {
        std::string& decoded = decoded_[field];
        decoded.clear();
        if (!readString(&decoded)) {
            return false;
        }
        text = decoded;
    }
    fields_[field] = text;
    present_[field] = true;
    return true;
}

// A string from its opening quote that holds printable ASCII only, no escape:
// what most strings of a command are, and then its text is the bytes between
// the quotes. Such a string is read past and its text returned; for any other
// nothing is read and the view has no data.
std::string_view BatchLineReader::readPlainString() noexcept {
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    const char* const start = begin + pos_ + 1;
    const char* stop = nullptr;
    if (text_.size() >= 8) {
        stop = closingQuote(start, end);
    } else {
        stop = skipPlainBytes(start, end);
        if (stop == end || *stop != '"') {
            stop = nullptr;
        }
    }
    if (stop == nullptr) {
        return {};
    }
    pos_ = static_cast<std::size_t>(stop - begin) + 1;
    return {start, static_cast<std::size_t>(stop - start)};
}

// An object or array from its bracket, up to its first value (an object's
// first member's name is read and member set to its field), or past its end
// when it is empty.
BatchLineReader::Next BatchLineReader::readOpening(std::size_t& member) {
    const char bracket = text_[pos_];
    open_ += bracket;
    ++pos_;
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == closing(bracket)) {
        ++pos_;
        open_.pop_back();
        return Next::AfterValue;
    }
    if (bracket == '{' && !readKey(member)) {
        return Next::Stop;
    }
    return Next::Value;
}

// After a value: a comma and the next member's name (member is set to its
// field) or the next element, the end of the innermost object or array, or
// the end of the line.
BatchLineReader::Next BatchLineReader::readAfterValue(std::size_t& member) {
    skipBlanks();
    if (open_.empty()) {
        if (pos_ != text_.size()) {
            syntaxError("expected the end of the line after the object");
        }
        return Next::Stop;
    }
    const char bracket = open_.back();
    if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        return bracket == '{' && !readKey(member) ? Next::Stop : Next::Value;
    }
    if (pos_ < text_.size() && text_[pos_] == closing(bracket)) {
        ++pos_;
        open_.pop_back();
        return Next::AfterValue;
    }
    syntaxError(bracket == '{' ? "expected ',' or '}'" : "expected ',' or ']'");
    return Next::Stop;
}

// A member's name and the colon after it. Names of the line's own object
// are looked up; member is set to the field, or kNoField.
bool BatchLineReader::readKey(std::size_t& member) {
    skipBlanks();
    if (pos_ == text_.size() || text_[pos_] != '"') {
        return syntaxError("expected a field name in double quotes");
    }
    member = kNoField;
    if (open_.size() == 1) {
        // A name without escapes is matched where it stands; only one with
        // them is decoded first.
        std::string_view key = readPlainString();
        if (key.data() == nullptr) {
            key_.clear();
            if (!readString(&key_)) {
                return false;
            }
            key = key_;
        }
        member = fieldNamed(key);
        if (member == kNoField) {
            // A misspelt field (say "seperator") would otherwise go unnoticed.
            note("unknown field " + quotedExcerpt(key));
        } else if (named_[member]) {
            note("duplicate field " + quotedExcerpt(key));
        }
        if (member != kNoField) {
            named_[member] = true;
        }
    } else if (!readString(nullptr)) {
        return false;
    }
    skipBlanks();
    if (pos_ == text_.size() || text_[pos_] != ':') {
        return syntaxError("expected ':' after the field name");
    }
    ++pos_;
    return true;
}

// A string from its opening quote; its decoded text is appended to decoded
// unless that is nullptr.
bool BatchLineReader::readString(std::string* decoded) {
    ++pos_; // the opening quote
    std::size_t run = pos_;
    for (;;) {
        while (pos_ < text_.size()) {
            const auto byte = static_cast<unsigned char>(text_[pos_]);
            if (byte < 0x20U || byte == '"' || byte == '\\' || byte >= 0x80U) {
                break;
            }
            ++pos_;
        }
        if (pos_ == text_.size()) {
            return syntaxError("expected '\"' to end the string");
        }
        const auto byte = static_cast<unsigned char>(text_[pos_]);
        if (byte >= 0x80U) {
            const std::size_t length = decodeUtf8(text_.substr(pos_)).length;
            if (length == 0) {
                return syntaxError("bytes that are not UTF-8 in a string");
            }
            pos_ += length;
            continue;
        }
        if (decoded != nullptr) {
            decoded->append(text_.substr(run, pos_ - run));
        }
        if (byte == '"') {
            ++pos_;
            return true;
        }
        if (byte < 0x20U) {
            return syntaxError("a control character in a string must be escaped");
        }
        if (!readEscape(decoded)) {
            return false;
        }
        run = pos_;
    }
}

// An escape from its backslash.
bool BatchLineReader::readEscape(std::string* decoded) {
    const std::size_t start = pos_;
    ++pos_;
    if (pos_ == text_.size()) {
        return syntaxError("expected '\"' to end the string");
    }
    char simple = 0;
    switch (text_[pos_]) {
    case '"':
        simple = '"';
        break;
    case '\\':
        simple = '\\';
        break;
    case '/':
        simple = '/';
        break;
    case 'b':
        simple = '\b';
        break;
    case 'f':
        simple = '\f';
        break;
    case 'n':
        simple = '\n';
        break;
    case 'r':
        simple = '\r';
        break;
    case 't':
        simple = '\t';
        break;
    case 'u':
        break;
    default:
        pos_ = start;
        return syntaxError("an unknown escape in a string");
    }
    if (simple != 0) {
        ++pos_;
        if (decoded != nullptr) {
            *decoded += simple;
        }
        return true;
    }

    // \uXXXX, a UTF-16 code unit; a surrogate pair takes two.
    const long unit = fourHexDigits(text_.substr(pos_ + 1));
    if (unit < 0) {
        pos_ = start;
        return syntaxError("expected four hex digits after \\u");
    }
    pos_ += 5;
    auto codePoint = static_cast<char32_t>(unit);
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        pos_ = start;
        return syntaxError("a \\u escape names a lone surrogate");
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        const std::string_view rest = text_.substr(pos_);
        const long low = rest.starts_with("\\u") ? fourHexDigits(rest.substr(2)) : -1;
        if (low < 0xDC00 || low > 0xDFFF) {
            pos_ = start;
            return syntaxError("a \\u escape names a lone surrogate");
        }
        pos_ += 6;
        codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10U) +
                    (static_cast<char32_t>(low) - 0xDC00);
    }
    if (decoded != nullptr) {
        appendUtf8(*decoded, codePoint);
    }
    return true;
}

// -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?, its value unread.
bool BatchLineReader::readNumber() {
    const auto digits = [this] {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isDigit(text_[pos_])) {
            ++pos_;
        }
        return pos_ - start;
    };
    if (text_[pos_] == '-') {
        ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '0') {
        ++pos_;
    } else if (digits() == 0) {
        return syntaxError("expected a digit in the number");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        if (digits() == 0) {
            return syntaxError("expected a digit after the decimal point");
        }
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            ++pos_;
        }
        if (digits() == 0) {
            return syntaxError("expected a digit in the exponent");
        }
    }
    return true;
}

bool BatchLineReader::readLiteral() {
    for (const std::string_view literal : {"true", "false", "null"}) {
        if (text_.substr(pos_).starts_with(literal)) {
            pos_ += literal.size();
            return true;
        }
    }
    return syntaxError("expected a value");
}

void BatchLineReader::skipBlanks() noexcept {
    while (pos_ < text_.size()) {
        if (!isBlank(text_[pos_])) {
            return;
        }
        ++pos_;
    }
}

// Ends the reading: the syntax error replaces any problem noted before.
bool BatchLineReader::syntaxError(std::string_view what) {
    problem_ = "invalid JSON: ";
    problem_ += what;
    if (pos_ < text_.size()) {
        problem_ += " at byte ";
        problem_ += std::to_string(pos_ + 1);
        problem_ += ", found '";
        problem_ += excerpt(text_.substr(pos_), kFoundExcerptBytes);
        problem_ += '\'';
    } else {
        problem_ += " at the end of the line";
    }
    return false;
}

void BatchLineReader::note(std::string problem) {
    if (problem_.empty()) {
        problem_ = std::move(problem);
    }
}

} // namespace tramelo::cli
