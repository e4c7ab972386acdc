// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/number_text.h"

#include "tramelo/errors.h"
#include "tramelo/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale> // newlocale; strtold_l comes with <cstdlib> (POSIX 2008, glibc)
#include <cmath>
#include <cstdlib>
#include <optional>

namespace tramelo {
namespace {

// ------------------------------------------------------------------ reading

constexpr bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// Largest decimal exponent of a finite extended number (max is 1.19e4932).
constexpr long long kMaxDecimalExponent = 4932;
// The longest digit string D, leading zeros left out, whose value can lie
// within the extended range: 10^4932 has 4933 digits.
constexpr std::size_t kMaxSignificantDigits = kMaxDecimalExponent + 1;
// Below 10^-4951 even the smallest subnormal (3.6e-4951) is more than twice
// the value, so everything smaller rounds to zero.
constexpr long long kZeroDecimalExponent = -4960;
// The exponent takes digits only while its magnitude is below this: the
// digit that brings it to 500 or more is the last one taken, and a digit
// after that is left over, which makes the text no number. So "1e4999" is
// read (and found beyond the range) while "1e5000" is not a number; every
// exponent that gets through is below 5000.
constexpr long long kExponentDigitsStop = 500;

locale_t cLocale() noexcept {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The digits of D, which the text holds in two runs (integer and fraction part).
class DigitRuns {
public:
    DigitRuns(std::string_view integer, std::string_view fraction) noexcept
        : integer_(integer), fraction_(fraction) {}

    [[nodiscard]] std::size_t size() const noexcept { return integer_.size() + fraction_.size(); }
    [[nodiscard]] char operator[](std::size_t i) const noexcept {
        return i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()];
    }

private:
    std::string_view integer_;
    std::string_view fraction_;
};

// A text as the grammar takes it apart.
struct NumberParts {
    bool negative = false;
    std::string_view integer;  // the digits before the separator
    std::string_view fraction; // the digits after it
    long long exponent = 0;    // X, with its sign
};

// Step 1, the grammar: [blanks] [sign] digits [SEP digits] [e [sign] digits]
// [blanks] and nothing else. No value when the text is not a number.
std::optional<NumberParts> parseGrammar(std::string_view text,
                                        DecimalSeparator separator) noexcept {
    const std::size_t size = text.size();
    std::size_t i = 0;
    NumberParts parts;

    while (i < size && text[i] == ' ') {
        ++i;
    }
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        parts.negative = text[i] == '-';
        ++i;
    }
    const std::size_t integerStart = i;
    while (i < size && isDigit(text[i])) {
        ++i;
    }
    parts.integer = text.substr(integerStart, i - integerStart);
    bool hasSeparator = false;
    if (text.substr(i).starts_with(separator.text())) {
        hasSeparator = true;
        i += separator.text().size();
        const std::size_t fractionStart = i;
        while (i < size && isDigit(text[i])) {
            ++i;
        }
        parts.fraction = text.substr(fractionStart, i - fractionStart);
    }
    if (parts.integer.empty() && !hasSeparator) {
        return std::nullopt;
    }

    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        while (i < size && isDigit(text[i]) && parts.exponent < kExponentDigitsStop) {
            parts.exponent = parts.exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (exponentNegative) {
            parts.exponent = -parts.exponent;
        }
    }
    while (i < size && text[i] == ' ') {
        ++i;
    }
    if (i != size) {
        return std::nullopt;
    }
    return parts;
}

// D without its leading and trailing zeros: digits[first..last], the first
// one not zero, and the value d.ddd × 10^decimalExponent.
struct Significand {
    DigitRuns digits;
    std::size_t first = 0;
    std::size_t last = 0;
    long long decimalExponent = 0;

    // D's length from its first non-zero digit, trailing zeros included.
    [[nodiscard]] std::size_t digitsOfD() const noexcept { return digits.size() - first; }
};

// Step 2, trimming. No value when D is zero.
std::optional<Significand> trimZeros(const NumberParts& parts) noexcept {
    Significand s{DigitRuns(parts.integer, parts.fraction)};
    while (s.first < s.digits.size() && s.digits[s.first] == '0') {
        ++s.first;
    }
    if (s.first == s.digits.size()) {
        return std::nullopt;
    }
    s.last = s.digits.size() - 1;
    while (s.digits[s.last] == '0') {
        --s.last;
    }
    s.decimalExponent = static_cast<long long>(s.digitsOfD()) - 1 + parts.exponent -
                        static_cast<long long>(parts.fraction.size());
    return s;
}

// The canonical text that step 4 hands to the C library: "d." + the other
// digits + "e" + the exponent + NUL. The exponent lies within
// [kZeroDecimalExponent, kMaxDecimalExponent], so a sign and four digits.
constexpr std::size_t kMaxExponentChars = 5;
static_assert(kZeroDecimalExponent > -10000 && kMaxDecimalExponent < 10000);
constexpr std::size_t kCanonicalBytes = 2 + (kMaxSignificantDigits - 1) + 1 + kMaxExponentChars + 1;

// Step 4, rounding: the correctly rounded value of s's digits with the given
// decimal exponent, through the C library's correctly rounded conversion in
// the "C" locale. The digits must number at most kMaxSignificantDigits (step
// 3 makes sure); the buffer is on the stack, so nothing is allocated.
long double roundToExtended(const Significand& s, long long decimalExponent) noexcept {
    if (s.last - s.first + 1 > kMaxSignificantDigits || decimalExponent < kZeroDecimalExponent ||
        decimalExponent > kMaxDecimalExponent) {
        return HUGE_VALL; // never reached: step 3 refuses such texts
    }
    // Filled before it is read; zeroing it would cost more than the reading.
    std::array<char, kCanonicalBytes> canonical; // NOLINT(cppcoreguidelines-pro-type-member-init)
    char* out = canonical.data();
    *out++ = s.digits[s.first];
    *out++ = '.';
    for (std::size_t i = s.first + 1; i <= s.last; ++i) {
        *out++ = s.digits[i];
    }
    *out++ = 'e';
    out = std::to_chars(out, canonical.data() + canonical.size() - 1, decimalExponent).ptr;
    *out = '\0';
    return strtold_l(canonical.data(), nullptr, cLocale());
}

enum class Range {
    Zero,   // rounds to zero
    Within, // step 4 decides, and may still find it beyond the range
    Beyond, // beyond the extended range: not a number
};

// Step 3, the range: D alone, as an integer, must lie within the extended
// range, and so must the value. Checking D's length first also bounds the
// work of step 4, whatever the text's length.
Range checkRange(const Significand& s) noexcept {
    if (s.digitsOfD() > kMaxSignificantDigits) {
        return Range::Beyond;
    }
    // At exactly 4933 digits D's value decides (10^4932 fits, 2 × 10^4932 not).
    if (s.digitsOfD() == kMaxSignificantDigits &&
        std::isinf(roundToExtended(s, kMaxDecimalExponent))) {
        return Range::Beyond;
    }
    if (s.decimalExponent > kMaxDecimalExponent) {
        return Range::Beyond;
    }
    if (s.decimalExponent < kZeroDecimalExponent) {
        return Range::Zero;
    }
    return Range::Within;
}

// ------------------------------------------------------------------ writing

// A finite non-zero magnitude written with 18 significant digits:
// value = d0.d1…d17 × 10^exponent.
struct Digits18 {
    std::array<char, 18> digits;
    int exponent;
};

Digits18 significantDigits(long double magnitude) {
    std::array<char, 64> buffer{};
    std::to_chars_result written{};
    const auto asDouble = static_cast<double>(magnitude);
    // The window hands the formatter doubles; the double conversion is much
    // faster than the long double one and exact for them.
    if (static_cast<long double>(asDouble) == magnitude) {
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), asDouble,
                                std::chars_format::scientific, 17);
    } else {
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                std::chars_format::scientific, 17);
    }
    // buffer: "d.ddddddddddddddddde±XX…"
    Digits18 result{};
    result.digits[0] = buffer[0];
    std::copy_n(buffer.data() + 2, 17, result.digits.data() + 1);
    int exponent = 0;
    const char* exponentText = buffer.data() + 20; // after 'e'
    const bool negative = *exponentText == '-';
    std::from_chars(exponentText + 1, written.ptr, exponent);
    result.exponent = negative ? -exponent : exponent;
    return result;
}

// The digits kept by a pattern after rounding, most significant first, and
// the decimal exponent of the first one. No digits when the value rounds to
// zero. Held in place: formatting allocates nothing but its result.
struct RoundedDigits {
    std::array<char, 18> digits{};
    std::size_t count = 0;
    int exponent = 0;

    [[nodiscard]] bool empty() const noexcept { return count == 0; }
    [[nodiscard]] char at(std::size_t i) const noexcept { return i < count ? digits[i] : '0'; }
};

// Keeps `kept` leading digits of the 18 and rounds half away from zero on the
// first dropped digit, carrying into a new leading digit where needed.
RoundedDigits roundTo(const Digits18& d, int kept) {
    RoundedDigits result;
    result.exponent = d.exponent;
    if (kept < 0) {
        return result;
    }
    if (kept == 0) {
        if (d.digits[0] >= '5') {
            result.digits[0] = '1';
            result.count = 1;
            result.exponent = d.exponent + 1;
        }
        return result;
    }
    result.count = std::min<std::size_t>(static_cast<std::size_t>(kept), d.digits.size());
    std::copy_n(d.digits.begin(), result.count, result.digits.begin());
    if (result.count < d.digits.size() && d.digits[result.count] >= '5') {
        std::size_t i = result.count;
        while (i > 0 && result.digits[i - 1] == '9') {
            result.digits[--i] = '0';
        }
        if (i == 0) {
            // 99…9 became 100…0: one digit more in front, the last one (a
            // zero) falls off so that the count of kept digits stays.
            result.digits[0] = '1';
            ++result.exponent;
        } else {
            ++result.digits[i - 1];
        }
    }
    const auto end = result.digits.begin() + static_cast<std::ptrdiff_t>(result.count);
    if (std::all_of(result.digits.begin(), end, [](char c) { return c == '0'; })) {
        result.count = 0;
    }
    return result;
}

constexpr int kFixedDecimals = 11;
constexpr int kScientificDigits = 11;

void appendFixed(std::string& out, const RoundedDigits& r, std::string_view separator) {
    const auto digitAt = [&r](int position) {
        return position >= 0 ? r.at(static_cast<std::size_t>(position)) : '0';
    };
    if (r.empty() || r.exponent < 0) {
        out.push_back('0');
    } else {
        for (int i = 0; i <= r.exponent; ++i) {
            out.push_back(digitAt(i));
        }
    }
    out.append(separator);
    for (int place = 1; place <= kFixedDecimals; ++place) {
        out.push_back(r.empty() ? '0' : digitAt(r.exponent + place));
    }
}

void appendScientific(std::string& out, const RoundedDigits& r, std::string_view separator) {
    out.push_back(r.at(0));
    out.append(separator);
    for (std::size_t i = 1; i < kScientificDigits; ++i) {
        out.push_back(r.at(i));
    }
    const int exponent = r.empty() ? 0 : r.exponent;
    out.append(exponent < 0 ? " E-" : " E+");
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) {
        out.push_back('0');
    }
    std::array<char, 8> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), magnitude);
    out.append(text.data(), written.ptr);
}

} // namespace

DecimalSeparator DecimalSeparator::fromText(std::string_view text) noexcept {
    DecimalSeparator separator;
    if (isSingleCharacter(text)) {
        std::copy(text.begin(), text.end(), separator.bytes_);
        separator.size_ = static_cast<std::uint8_t>(text.size());
    }
    return separator;
}

bool DecimalSeparator::clashesWithNumbers() const noexcept {
    const char32_t c = decodeUtf8(text()).codePoint;
    const bool partOfANumber =
        (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'e' || c == U'E';
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    // The space separators (general category Zs) and the line and paragraph
    // separators.
    const bool blank = c == U' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
                       c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
    const bool quote = c == U'"' || c == U'\'';
    return partOfANumber || control || blank || quote;
}

ReadResult scanNumber(std::string_view text, DecimalSeparator separator) noexcept {
    constexpr ReadResult notANumber{ReadStatus::NotANumber, 0.0L};
    const std::optional<NumberParts> parts = parseGrammar(text, separator);
    if (!parts) {
        return notANumber;
    }
    const long double zero = parts->negative ? -0.0L : 0.0L;
    const std::optional<Significand> significand = trimZeros(*parts);
    if (!significand) {
        return {ReadStatus::Ok, zero};
    }
    switch (checkRange(*significand)) {
    case Range::Beyond:
        return notANumber;
    case Range::Zero:
        return {ReadStatus::Ok, zero};
    case Range::Within:
        break;
    }
    const long double magnitude = roundToExtended(*significand, significand->decimalExponent);
    if (std::isinf(magnitude)) {
        return notANumber;
    }
    return {ReadStatus::Ok, parts->negative ? -magnitude : magnitude};
}

long double readNumber(std::string_view text, DecimalSeparator separator) {
    const ReadResult result = scanNumber(text, separator);
    if (result.status != ReadStatus::Ok) {
        std::string message;
        message.reserve(text.size() + 40);
        message.push_back('\'');
        message.append(text);
        message.append("' is not a valid floating point value");
        throw EConvertError(message);
    }
    return result.value;
}

std::string formatPattern(Pattern pattern, long double value, DecimalSeparator separator) {
    if (!std::isfinite(value)) {
        throw EInvalidOp();
    }
    RoundedDigits rounded;
    if (value != 0.0L) {
        const Digits18 digits = significantDigits(std::fabs(value));
        const int kept =
            pattern == Pattern::Fixed ? digits.exponent + 1 + kFixedDecimals : kScientificDigits;
        rounded = roundTo(digits, kept);
    }

    std::string out;
    out.reserve(24);
    if (std::signbit(value) && !rounded.empty()) {
        out.push_back('-');
    }
    out.push_back(' ');
    if (pattern == Pattern::Fixed) {
        appendFixed(out, rounded, separator.text());
    } else {
        appendScientific(out, rounded, separator.text());
    }
    return out;
}

} // namespace tramelo
