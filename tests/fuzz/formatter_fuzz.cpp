// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the result writer.
//
// Input: 8 bytes are a double (non-finite ones are skipped); 10 more, when
// there, are an 80-bit extended value (made canonical, non-finite skipped);
// one more picks the separator. Each value is written in both patterns; the
// text must have the pattern's exact shape and read back to within half a unit
// of its last written place (plus the writer's 18-digit pre-rounding, 1e-17 of
// the value).
#include "fuzz_support.h"
#include "tramelo/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace tramelo::fuzz {
namespace {

// The text as the reader takes it: the blank after the sign and the one
// ahead of "E" removed ("- 1.5" -> "-1.5", " 1.6 E+03" -> "1.6E+03").
std::string withoutBlanks(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c != ' ') {
            result.push_back(c);
        }
    }
    return result;
}

// Whether the digits ahead of the exponent, taken as one integer without
// leading zeros, are beyond the extended range: the reader refuses a text
// whose digits have more than 4933 digits, or 4933 that are too large.
bool digitsBeyondRange(std::string_view plain) {
    std::string digits;
    for (const char c : plain.substr(0, plain.find('E'))) {
        if (isDigit(c) && (!digits.empty() || c != '0')) {
            digits.push_back(c);
        }
    }
    return digits.size() > 4933 ||
           (digits.size() == 4933 && std::isinf(std::strtold(digits.c_str(), nullptr)));
}

// Decimal exponent of the last written place.
int lastPlace(Pattern pattern, std::string_view text) {
    if (pattern == Pattern::Fixed) {
        return -11;
    }
    const std::size_t e = text.find('E');
    return std::stoi(std::string(text.substr(e + 1))) - 10;
}

// A double's exponent has at most three digits (E-324 ... E+308), an extended
// value's four (E-4951 ... E+4932).
void checkOne(Extended extended, Pattern pattern, DecimalSeparator separator,
              std::size_t exponentDigits) {
    const long double value = longDoubleOf(extended);
    const std::string text = formatPattern(pattern, extended, separator);
    const bool shaped = pattern == Pattern::Fixed
                            ? hasFixedShape(text, separator)
                            : hasScientificShape(text, separator, exponentDigits);
    check(shaped, "malformed pattern", text);

    const std::string plain = withoutBlanks(text);
    const ReadResult back = scanNumber(plain, separator);
    if (back.status != ReadStatus::Ok) {
        // Two texts are rightly not numbers: rounding the largest extended
        // values up writes one just beyond the range (1.1897314954 E+4932),
        // and the fixed pattern of a value from about 1e4921 up has more
        // digits than the reader takes.
        check(std::fabs(value) > 1.1897314953e4932L || digitsBeyondRange(plain),
              "the written text doesn't read back", plain);
        return;
    }
    check(back.value.signBit() == (text.front() == '-'), "sign lost in writing", text);

    // The absolute slack covers extended subnormals, where both the reading
    // back and the tolerance itself are rounded to a multiple of the smallest
    // subnormal.
    const long double tolerance = 0.5L * std::pow(10.0L, lastPlace(pattern, text)) +
                                  1e-17L * std::fabs(value) +
                                  2.0L * std::numeric_limits<long double>::denorm_min();
    const long double error = std::fabs(longDoubleOf(back.value) - value);
    check(error <= tolerance, "the written text is further than half a unit from the value", text);
}

void checkValue(Extended value, DecimalSeparator separator, std::size_t exponentDigits) {
    checkOne(value, Pattern::Fixed, separator, exponentDigits);
    checkOne(value, Pattern::Scientific, separator, exponentDigits);
}

void run(const std::uint8_t* data, std::size_t size) {
    if (size < 8) {
        return;
    }
    Bytes bytes(data, size);
    double d = 0.0;
    std::memcpy(&d, bytes.text(8).data(), 8);

    bool haveExtended = false;
    Extended x;
    if (bytes.remaining() >= 10) {
        // The 64-bit significand, then the sign and exponent; fromBits sets
        // the explicit integer bit as the exponent says.
        ExtendedBits bits;
        std::memcpy(&bits.significand, bytes.text(8).data(), 8);
        std::memcpy(&bits.signExponent, bytes.text(2).data(), 2);
        x = Extended::fromBits(bits);
        haveExtended = x.isFinite();
    }
    const DecimalSeparator separator = separatorFromByte(bytes.byte());

    if (std::isfinite(d)) {
        checkValue(d, separator, 3);
    }
    if (haveExtended) {
        checkValue(x, separator, 4);
    }
}

} // namespace
} // namespace tramelo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tramelo::fuzz::run(data, size);
    return 0;
}
