#include "tramelo/number_text.h"

#include "tramelo/errors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale> // newlocale; strtold_l comes with <cstdlib> (POSIX 2008, glibc)
#include <cmath>
#include <cstdlib>

namespace tramelo {
namespace {

// ---------------------------------------------------------------- separator

// True when text is exactly one well-formed UTF-8 sequence: no overlong
// form, no surrogate, nothing above U+10FFFF.
bool isSingleCodePoint(std::string_view text) noexcept {
    if (text.empty()) {
        return false;
    }
    const auto byte = [&text](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80; // E0 80..9F would be overlong
        secondMax = lead == 0xED ? 0x9F : 0xBF; // ED A0..BF are surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondMin = lead == 0xF0 ? 0x90 : 0x80; // F0 80..8F would be overlong
        secondMax = lead == 0xF4 ? 0x8F : 0xBF; // F4 90.. is above U+10FFFF
    } else {
        return false;
    }
    if (text.size() != length) {
        return false;
    }
    if (length > 1 && (byte(1) < secondMin || byte(1) > secondMax)) {
        return false;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80U) {
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------ reading

constexpr bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// Largest decimal exponent of a finite extended number (max is 1.19e4932).
constexpr long long kMaxDecimalExponent = 4932;
// Below 10^-4951 even the smallest subnormal (3.6e-4951) is more than twice
// the value, so everything smaller rounds to zero.
constexpr long long kZeroDecimalExponent = -4960;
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

// Correctly rounded value of digits[first].digits[first+1…last] × 10^decimalExponent
// where digits[first] is non-zero: builds a canonical "d.ddd…e±X" text and
// hands it to the C library's correctly rounded conversion, in the "C" locale.
// The caller has bounded the digit count (D has at most 4933 digits).
long double roundToExtended(const DigitRuns& digits, std::size_t first, std::size_t last,
                            long long decimalExponent) {
    std::string canonical;
    canonical.reserve(last - first + 32);
    canonical.push_back(digits[first]);
    canonical.push_back('.');
    for (std::size_t i = first + 1; i <= last; ++i) {
        canonical.push_back(digits[i]);
    }
    canonical.push_back('e');
    std::array<char, 24> exponent{};
    const auto written =
        std::to_chars(exponent.data(), exponent.data() + exponent.size(), decimalExponent);
    canonical.append(exponent.data(), written.ptr);
    return strtold_l(canonical.c_str(), nullptr, cLocale());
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
// the decimal exponent of the first one. Empty when the value rounds to zero.
struct RoundedDigits {
    std::string digits;
    int exponent = 0;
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
            result.digits = "1";
            result.exponent = d.exponent + 1;
        }
        return result;
    }
    if (kept >= 18) {
        result.digits.assign(d.digits.begin(), d.digits.end());
        return result;
    }
    result.digits.assign(d.digits.begin(), d.digits.begin() + kept);
    if (d.digits[static_cast<std::size_t>(kept)] >= '5') {
        auto it = result.digits.rbegin();
        for (; it != result.digits.rend() && *it == '9'; ++it) {
            *it = '0';
        }
        if (it == result.digits.rend()) {
            result.digits.insert(result.digits.begin(), '1');
            result.digits.pop_back();
            ++result.exponent;
        } else {
            ++*it;
        }
    }
    if (result.digits.find_first_not_of('0') == std::string::npos) {
        result.digits.clear();
    }
    return result;
}

constexpr int kFixedDecimals = 11;
constexpr int kScientificDigits = 11;

void appendFixed(std::string& out, const RoundedDigits& r, std::string_view separator) {
    const auto digitAt = [&r](int position) {
        return position >= 0 && position < static_cast<int>(r.digits.size())
                   ? r.digits[static_cast<std::size_t>(position)]
                   : '0';
    };
    if (r.digits.empty() || r.exponent < 0) {
        out.push_back('0');
    } else {
        for (int i = 0; i <= r.exponent; ++i) {
            out.push_back(digitAt(i));
        }
    }
    out.append(separator);
    for (int place = 1; place <= kFixedDecimals; ++place) {
        out.push_back(r.digits.empty() ? '0' : digitAt(r.exponent + place));
    }
}

void appendScientific(std::string& out, const RoundedDigits& r, std::string_view separator) {
    const auto digitAt = [&r](std::size_t i) {
        return i < r.digits.size() ? r.digits[i] : '0';
    };
    out.push_back(digitAt(0));
    out.append(separator);
    for (std::size_t i = 1; i < kScientificDigits; ++i) {
        out.push_back(digitAt(i));
    }
    const int exponent = r.digits.empty() ? 0 : r.exponent;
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
    if (isSingleCodePoint(text)) {
        std::copy(text.begin(), text.end(), separator.bytes_);
        separator.size_ = static_cast<std::uint8_t>(text.size());
    }
    return separator;
}

ReadResult scanNumber(std::string_view text, DecimalSeparator separator) noexcept {
    constexpr ReadResult notANumber{ReadStatus::NotANumber, 0.0L};
    const std::size_t size = text.size();
    std::size_t i = 0;

    while (i < size && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t integerStart = i;
    while (i < size && isDigit(text[i])) {
        ++i;
    }
    const std::string_view integer = text.substr(integerStart, i - integerStart);
    std::string_view fraction;
    bool hasSeparator = false;
    if (text.substr(i).starts_with(separator.text())) {
        hasSeparator = true;
        i += separator.text().size();
        const std::size_t fractionStart = i;
        while (i < size && isDigit(text[i])) {
            ++i;
        }
        fraction = text.substr(fractionStart, i - fractionStart);
    }
    if (integer.empty() && !hasSeparator) {
        return notANumber;
    }

    long long exponent = 0;
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        // Digits are taken until the magnitude reaches 500; a digit after
        // that is left over and makes the text invalid below.
        while (i < size && isDigit(text[i]) && exponent < 500) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    while (i < size && text[i] == ' ') {
        ++i;
    }
    if (i != size) {
        return notANumber;
    }

    const long double zero = negative ? -0.0L : 0.0L;
    const DigitRuns digits(integer, fraction);
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0') {
        ++first;
    }
    if (first == digits.size()) {
        return {ReadStatus::Ok, zero};
    }
    std::size_t last = digits.size() - 1;
    while (digits[last] == '0') {
        --last;
    }

    // D alone, as an integer, must lie within the extended range: it has
    // size - first digits, so 4933 or fewer, and at exactly 4933 its value
    // decides. This also bounds the work below, whatever the text's length.
    const std::size_t integerDigitsOfD = digits.size() - first;
    if (integerDigitsOfD > static_cast<std::size_t>(kMaxDecimalExponent) + 1) {
        return notANumber;
    }
    if (integerDigitsOfD == static_cast<std::size_t>(kMaxDecimalExponent) + 1 &&
        std::isinf(roundToExtended(digits, first, last, kMaxDecimalExponent))) {
        return notANumber;
    }

    // value = d_first . d_first+1 … × 10^decimalExponent
    const auto fractionDigits = static_cast<long long>(fraction.size());
    const long long decimalExponent =
        static_cast<long long>(integerDigitsOfD) - 1 + exponent - fractionDigits;
    if (decimalExponent > kMaxDecimalExponent) {
        return notANumber;
    }
    if (decimalExponent < kZeroDecimalExponent) {
        return {ReadStatus::Ok, zero};
    }
    const long double magnitude = roundToExtended(digits, first, last, decimalExponent);
    if (std::isinf(magnitude)) {
        return notANumber;
    }
    return {ReadStatus::Ok, negative ? -magnitude : magnitude};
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
    if (std::signbit(value) && !rounded.digits.empty()) {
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
