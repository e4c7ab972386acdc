// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/number_text.h"

#include "tramelo/digit_pairs.h"
#include "tramelo/errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace tramelo {
inline namespace TRAMELO_EXTENDED_NAMESPACE {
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
static_assert(kMaxSignificantDigits == Extended::kMaxDecimalDigits);
// Below 10^-4951 even the smallest subnormal (3.6e-4951) is more than twice
// the value, so everything smaller rounds to zero.
constexpr long long kZeroDecimalExponent = -4960;
// The exponent takes digits only while its magnitude is below this: the
// digit that brings it to 500 or more is the last one taken, and a digit
// after that is left over, which makes the text no number. So "1e4999" is
// read (and found beyond the range) while "1e5000" is not a number; every
// exponent that gets through is below 5000.
constexpr long long kExponentDigitsStop = 500;

// The digits of D, which the text holds in two runs (integer and fraction part).
class DigitRuns {
public:
    DigitRuns(std::string_view integer, std::string_view fraction) noexcept
        : integer_(integer), fraction_(fraction) {}

    [[nodiscard]] std::size_t size() const noexcept { return integer_.size() + fraction_.size(); }
    [[nodiscard]] char operator[](std::size_t i) const noexcept {
        return i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()];
    }

    // The digits from first to last, as the parts of the two runs they span.
    [[nodiscard]] std::pair<std::string_view, std::string_view>
    span(std::size_t first, std::size_t last) const noexcept {
        const std::size_t split = integer_.size();
        const std::string_view leading =
            first < split ? integer_.substr(first, std::min(last + 1, split) - first)
                          : std::string_view{};
        const std::string_view trailing = last >= split
                                              ? fraction_.substr(std::max(first, split) - split,
                                                                 last + 1 - std::max(first, split))
                                              : std::string_view{};
        return {leading, trailing};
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
    // The digits of both, D with its trailing zeros, as one integer, which
    // wraps past 19 digits (exact up to there), and how many of them count:
    // those from the first one that is not zero on.
    std::uint64_t digitValue = 0;
    std::size_t significantDigits = 0;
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
    // A run of digits from i on, taken into digitValue as it is read.
    const auto digitRun = [&text, size, &i, &parts] {
        const std::size_t start = i;
        if (parts.significantDigits == 0) {
            while (i < size && text[i] == '0') {
                ++i;
            }
        }
        const std::size_t counted = i;
        while (i < size && isDigit(text[i])) {
            parts.digitValue = parts.digitValue * 10 + static_cast<std::uint64_t>(text[i] - '0');
            ++i;
        }
        parts.significantDigits += i - counted;
        return text.substr(start, i - start);
    };
    parts.integer = digitRun();
    bool hasSeparator = false;
    if (text.substr(i).starts_with(separator.text())) {
        hasSeparator = true;
        i += separator.text().size();
        parts.fraction = digitRun();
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

// Step 4, rounding: the correctly rounded value of s's digits with the given
// decimal exponent (of the first digit). The digits must number at most
// kMaxSignificantDigits (step 3 makes sure).
Extended roundToExtended(const Significand& s, long long decimalExponent) noexcept {
    const std::size_t count = s.last - s.first + 1;
    if (count > kMaxSignificantDigits || decimalExponent < kZeroDecimalExponent ||
        decimalExponent > kMaxDecimalExponent) {
        // Never reached, as step 3 refuses such texts: an infinity, as for a
        // value beyond the range.
        return Extended::fromBits({0x7FFF, std::uint64_t{1} << 63U});
    }
    // Both bounds checked above keep the exponent of the last digit within int.
    const auto exponent = static_cast<int>(decimalExponent - static_cast<long long>(count - 1));
    const auto [leading, trailing] = s.digits.span(s.first, s.last);
    return Extended::fromDecimal(leading, trailing, exponent);
}

// The exponents n for which 10^n is exact in the format: 10^n = 5^n × 2^n,
// and 5^27 still fits the 64-bit significand.
constexpr int kMaxExactPowerOfTen = 27;

// A non-zero integer below 2^64, exactly.
constexpr ExtendedBits integerBits(std::uint64_t value) noexcept {
    const int shift = std::countl_zero(value);
    return {static_cast<std::uint16_t>(16383 + 63 - shift), value << static_cast<unsigned>(shift)};
}

// 10^n for n from 0 to kMaxExactPowerOfTen, exactly.
constexpr std::array<ExtendedBits, kMaxExactPowerOfTen + 1> kExactPowersOfTen = [] {
    std::array<ExtendedBits, kMaxExactPowerOfTen + 1> powers{};
    std::uint64_t five = 1;
    for (int n = 0; n <= kMaxExactPowerOfTen; ++n) {
        const ExtendedBits bits = integerBits(five);
        powers[static_cast<std::size_t>(n)] = {static_cast<std::uint16_t>(bits.signExponent + n),
                                               bits.significand};
        five *= 5;
    }
    return powers;
}();

// The value of s's digits with the given decimal exponent (of the first
// digit) where it takes a single rounding from exact numbers: at most 19
// digits, an integer D below 10^19 < 2^64 that the significand holds exactly,
// and D × 10^e or D / 10^-e with 10^|e| exact. One multiplication or division
// of exact operands is correctly rounded, as reading must be, and these
// values are far from the range's ends. No value for any other digits, which
// take the general way.
std::optional<Extended> exactQuotientOrProduct(const Significand& s,
                                               long long decimalExponent) noexcept {
    constexpr std::size_t kMaxDigits = 19;
    const std::size_t count = s.last - s.first + 1;
    if (count > kMaxDigits) {
        return std::nullopt;
    }
    const long long exponent = decimalExponent - static_cast<long long>(count - 1);
    if (exponent < -kMaxExactPowerOfTen || exponent > kMaxExactPowerOfTen) {
        return std::nullopt;
    }
    std::uint64_t digits = 0;
    const auto [leading, trailing] = s.digits.span(s.first, s.last);
    for (const std::string_view run : {leading, trailing}) {
        for (const char c : run) {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    const Extended integer = Extended::fromBits(integerBits(digits));
    const Extended power = Extended::fromBits(
        kExactPowersOfTen[static_cast<std::size_t>(exponent < 0 ? -exponent : exponent)]);
    return exponent < 0 ? integer / power : integer * power;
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
        !roundToExtended(s, kMaxDecimalExponent).isFinite()) {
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

constexpr std::uint64_t kTenTo17 = 100000000000000000U;
constexpr std::uint64_t kTenTo18 = 1000000000000000000U;

// 5^n for n from 0 to 27, the last below 2^63.
constexpr std::array<std::uint64_t, 28> kPowersOfFive = [] {
    std::array<std::uint64_t, 28> powers{};
    std::uint64_t five = 1;
    for (std::uint64_t& power : powers) {
        power = five;
        five *= 5;
    }
    return powers;
}();

// The 18 significant digits of a positive normal double, correctly rounded
// (ties to even), in exact integer arithmetic where it fits 128 bits: with
// the double m × 2^q and its decimal exponent E between -10 and 17, the
// digits are m × 5^k × 2^(q+k) for k = 17 - E rounded to an integer, and
// m × 5^k (below 2^53 × 5^27 < 2^116) is exact. No value for any other
// double, nor where the compiler has no 128-bit integers.
std::optional<Digits18> exactDigits(double value) noexcept {
#if defined(__SIZEOF_INT128__)
    __extension__ using U128 = unsigned __int128;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>(bits >> 52U);
    if (biased == 0 || biased >= 0x7FF) {
        return std::nullopt; // zero, a subnormal or not finite
    }
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52U) - 1)) | std::uint64_t{1}
                                                                                  << 52U;
    const int q = biased - 1075;
    // floor(log10(2^(q+52))), which is E or one less.
    int decimal = ((q + 52) * 78913) >> 18;
    for (int attempt = 0; attempt < 2; ++attempt, ++decimal) {
        const int k = 17 - decimal;
        if (k < 0 || k >= static_cast<int>(kPowersOfFive.size())) {
            return std::nullopt;
        }
        const U128 product = U128{mantissa} * kPowersOfFive[static_cast<std::size_t>(k)];
        const int shift = q + k; // the product's power of two
        if (shift >= 10) {
            continue; // 2^52 × 2^10 is beyond 10^18 already: E is one more
        }
        U128 integer = 0;
        bool roundUp = false;
        if (shift >= 0) {
            integer = product << static_cast<unsigned>(shift);
        } else if (shift > -116) {
            const auto right = static_cast<unsigned>(-shift);
            integer = product >> right;
            const U128 rest = product & ((U128{1} << right) - 1);
            const U128 half = U128{1} << (right - 1);
            roundUp = rest > half || (rest == half && (integer & 1U) != 0);
        } // else the value is below 1 at this scale: far too small, E is larger
        if (integer >= kTenTo18) {
            continue; // E is one more than the estimate
        }
        if (integer < kTenTo17) {
            return std::nullopt; // never: the estimate is at most E
        }
        auto digits = static_cast<std::uint64_t>(integer) + (roundUp ? 1U : 0U);
        int exponent = decimal;
        if (digits == kTenTo18) {
            digits = kTenTo17; // 99…9 rounded up to the next power of ten
            ++exponent;
        }
        // The first two digits, then eight and eight, each eight at once.
        Digits18 result{};
        const auto firstTwo = static_cast<std::size_t>(digits / 10000000000000000U);
        const std::uint64_t rest = digits - firstTwo * 10000000000000000U;
        const auto middle = static_cast<std::uint32_t>(rest / 100000000U);
        const auto last = static_cast<std::uint32_t>(rest - std::uint64_t{middle} * 100000000U);
        std::memcpy(result.digits.data(), &kDigitPairs[firstTwo * 2], 2);
        storeLowFirst(result.digits.data() + 2, eightDigits(middle) | kAsciiZeros);
        storeLowFirst(result.digits.data() + 10, eightDigits(last) | kAsciiZeros);
        result.exponent = exponent;
        return result;
    }
#else
    (void)value; // no 128-bit integers here: the general way
#endif
    return std::nullopt;
}

Digits18 significantDigits(Extended magnitude) {
    Digits18 result{};
    const double asDouble = magnitude.toDouble();
    // The window hands the formatter doubles; the double conversion is much
    // faster than the extended one and exact for them.
    if (Extended(asDouble) != magnitude) {
        result.exponent = magnitude.decimalDigits(result.digits);
        return result;
    }
    if (const std::optional<Digits18> exact = exactDigits(asDouble)) {
        return *exact;
    }
    std::array<char, 32> buffer{};
    const std::to_chars_result written = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                       asDouble, std::chars_format::scientific, 17);
    // buffer: "d.ddddddddddddddddde±XX…"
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

// Each pattern's text is written in place, into room of its exact length
// made once.

// The digits written after a fixed pattern's separator, or after a
// scientific one's first digit: the kept digits from first on, then zeros,
// behind lead zeros.
char* writeDigitRun(char* at, const RoundedDigits& r, std::size_t first, std::size_t lead,
                    std::size_t places) noexcept {
    std::memset(at, '0', places);
    if (lead < places && first < r.count) {
        std::memcpy(at + lead, r.digits.data() + first, std::min(places - lead, r.count - first));
    }
    return at + places;
}

// The fixed pattern's integer digits: "0" below 1.
std::size_t fixedIntegerDigits(const RoundedDigits& r) noexcept {
    return r.empty() || r.exponent < 0 ? 1 : static_cast<std::size_t>(r.exponent) + 1;
}

std::size_t fixedLength(const RoundedDigits& r, std::string_view separator) noexcept {
    return fixedIntegerDigits(r) + separator.size() + kFixedDecimals;
}

char* writeFixed(char* at, const RoundedDigits& r, std::string_view separator) noexcept {
    const std::size_t integerDigits = fixedIntegerDigits(r);
    if (r.empty() || r.exponent < 0) {
        *at++ = '0';
    } else {
        const std::size_t given = std::min(integerDigits, r.count);
        std::memcpy(at, r.digits.data(), given);
        std::memset(at + given, '0', integerDigits - given);
        at += integerDigits;
    }
    std::memcpy(at, separator.data(), separator.size());
    at += separator.size();
    // Below 1, zeros come first: 10^exponent is the place of the first digit.
    const std::size_t lead =
        r.empty() ? kFixedDecimals
                  : static_cast<std::size_t>(std::clamp(-r.exponent - 1, 0, kFixedDecimals));
    const std::size_t first = r.empty() || r.exponent < 0 ? 0 : integerDigits;
    return writeDigitRun(at, r, first, lead, kFixedDecimals);
}

// The scientific pattern's exponent, written with at least two digits.
int scientificExponent(const RoundedDigits& r) noexcept {
    return r.empty() ? 0 : r.exponent;
}

std::size_t scientificLength(const RoundedDigits& r, std::string_view separator) noexcept {
    const int magnitude = std::abs(scientificExponent(r));
    const std::size_t exponentDigits = magnitude < 100 ? 2 : (magnitude < 1000 ? 3 : 4);
    // The first digit, the separator, ten digits, " E", the sign, the exponent.
    return 1 + separator.size() + (kScientificDigits - 1) + 3 + exponentDigits;
}

char* writeScientific(char* at, const RoundedDigits& r, std::string_view separator) noexcept {
    *at++ = r.at(0);
    std::memcpy(at, separator.data(), separator.size());
    at += separator.size();
    at = writeDigitRun(at, r, 1, 0, kScientificDigits - 1);
    const int exponent = scientificExponent(r);
    *at++ = ' ';
    *at++ = 'E';
    *at++ = exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) {
        *at++ = '0';
    }
    // The room is exact: at most four digits (the extended range ends at
    // 10^4932, and its smallest values are near 10^-4951).
    return std::to_chars(at, at + 4, magnitude).ptr;
}

} // namespace

ReadResult scanNumber(std::string_view text, DecimalSeparator separator) noexcept {
    constexpr ReadResult notANumber{ReadStatus::NotANumber, Extended()};
    const std::optional<NumberParts> parts = parseGrammar(text, separator);
    if (!parts) {
        return notANumber;
    }
    const Extended zero = parts->negative ? -Extended() : Extended();
    // The most common texts by far take a shorter way: D of at most 19
    // significant digits, trailing zeros included, is an integer below
    // 10^19 < 2^64, and with f digits after the separator the value is
    // D × 10^(X-f) or D / 10^(f-X); where |X - f| is at most
    // kMaxExactPowerOfTen the power is exact, and that is one correctly
    // rounded operation on exact operands: the same value as the general way
    // gives (the same rational number, rounded once).
    constexpr std::size_t kMaxShortDigits = 19;
    const long long shortPower = parts->exponent - static_cast<long long>(parts->fraction.size());
    if (parts->significantDigits <= kMaxShortDigits && shortPower >= -kMaxExactPowerOfTen &&
        shortPower <= kMaxExactPowerOfTen) {
        if (parts->digitValue == 0) {
            return {ReadStatus::Ok, zero};
        }
        const Extended integer = Extended::fromBits(integerBits(parts->digitValue));
        const Extended power = Extended::fromBits(
            kExactPowersOfTen[static_cast<std::size_t>(shortPower < 0 ? -shortPower : shortPower)]);
        const Extended magnitude = shortPower < 0 ? integer / power : integer * power;
        return {ReadStatus::Ok, parts->negative ? -magnitude : magnitude};
    }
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
    const std::optional<Extended> exact =
        exactQuotientOrProduct(*significand, significand->decimalExponent);
    const Extended magnitude =
        exact ? *exact : roundToExtended(*significand, significand->decimalExponent);
    if (!magnitude.isFinite()) {
        return notANumber;
    }
    return {ReadStatus::Ok, parts->negative ? -magnitude : magnitude};
}

std::string notANumberMessage(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message.push_back('\'');
    message.append(text);
    message.append("' is not a valid floating point value");
    return message;
}

Extended readNumber(std::string_view text, DecimalSeparator separator) {
    const ReadResult result = scanNumber(text, separator);
    if (result.status != ReadStatus::Ok) {
        throw EConvertError(notANumberMessage(text));
    }
    return result.value;
}

std::string formatPattern(Pattern pattern, Extended value, DecimalSeparator separator) {
    std::string out;
    formatPatternInto(out, pattern, value, separator);
    return out;
}

void formatPatternInto(std::string& out, Pattern pattern, Extended value,
                       DecimalSeparator separator) {
    if (!value.isFinite()) {
        throw EInvalidOp();
    }
    RoundedDigits rounded;
    if (!value.isZero()) {
        const Digits18 digits = significantDigits(value.magnitude());
        const int kept =
            pattern == Pattern::Fixed ? digits.exponent + 1 + kFixedDecimals : kScientificDigits;
        rounded = roundTo(digits, kept);
    }

    const bool minus = value.signBit() && !rounded.empty();
    const bool fixed = pattern == Pattern::Fixed;
    const std::string_view separatorText = separator.text();
    out.resize((minus ? 2 : 1) + (fixed ? fixedLength(rounded, separatorText)
                                        : scientificLength(rounded, separatorText)));
    char* at = out.data();
    if (minus) {
        *at++ = '-';
    }
    *at++ = ' ';
    at = fixed ? writeFixed(at, rounded, separatorText)
               : writeScientific(at, rounded, separatorText);
    out.resize(
        static_cast<std::size_t>(at - out.data())); // the room is exact: this changes nothing
}

} // namespace TRAMELO_EXTENDED_NAMESPACE
} // namespace tramelo
