// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the number reader.
//
// Input: the first byte picks the decimal separator (".", "," or "٫"), the
// rest is the text. The reader must accept exactly the texts of its grammar
// whose value lies within the extended range, and return the correctly
// rounded value. The grammar is checked here by a separate recogniser, built
// as a token-driven state machine rather than the reader's straight-line
// scan; the correctly rounded value comes from glibc's strtold_l in the "C"
// locale on a plain "<digits>e<exponent>" text assembled here.
#include "fuzz_support.h"
#include "tramelo/errors.h"
#include "tramelo/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>

namespace tramelo::fuzz {
namespace {

// What the recogniser found in a text of the grammar.
struct Parsed {
    bool matches = false;
    bool negative = false;
    std::string integer;  // digits before the separator
    std::string fraction; // digits after it
    long long exponent = 0;
};

enum class Token { Blank, Sign, Digit, Separator, ExponentMark, Other };
enum class State { Lead, Sign, Integer, Fraction, Mark, ExpSign, ExpDigits, Trail, Reject };

bool accepting(State s) {
    switch (s) {
    case State::Integer:
    case State::Fraction:
    case State::Mark:
    case State::ExpSign:
    case State::ExpDigits:
    case State::Trail:
        return true;
    default:
        return false;
    }
}

State next(State s, Token t) {
    switch (s) {
    case State::Lead:
        return t == Token::Blank       ? State::Lead
               : t == Token::Sign      ? State::Sign
               : t == Token::Digit     ? State::Integer
               : t == Token::Separator ? State::Fraction
                                       : State::Reject;
    case State::Sign:
        return t == Token::Digit       ? State::Integer
               : t == Token::Separator ? State::Fraction
                                       : State::Reject;
    case State::Integer:
        return t == Token::Digit          ? State::Integer
               : t == Token::Separator    ? State::Fraction
               : t == Token::ExponentMark ? State::Mark
               : t == Token::Blank        ? State::Trail
                                          : State::Reject;
    case State::Fraction:
        return t == Token::Digit          ? State::Fraction
               : t == Token::ExponentMark ? State::Mark
               : t == Token::Blank        ? State::Trail
                                          : State::Reject;
    case State::Mark:
        return t == Token::Sign    ? State::ExpSign
               : t == Token::Digit ? State::ExpDigits
               : t == Token::Blank ? State::Trail
                                   : State::Reject;
    case State::ExpSign:
    case State::ExpDigits:
        return t == Token::Digit   ? State::ExpDigits
               : t == Token::Blank ? State::Trail
                                   : State::Reject;
    case State::Trail:
        return t == Token::Blank ? State::Trail : State::Reject;
    case State::Reject:
        return State::Reject;
    }
    return State::Reject;
}

Parsed recognise(std::string_view text, std::string_view separator) {
    Parsed p;
    State state = State::Lead;
    std::string exponentDigits;
    bool exponentNegative = false;
    std::size_t i = 0;
    while (i < text.size() && state != State::Reject) {
        Token token = Token::Other;
        std::size_t length = 1;
        const char c = text[i];
        if (text.substr(i).starts_with(separator)) {
            token = Token::Separator;
            length = separator.size();
        } else if (c == ' ') {
            token = Token::Blank;
        } else if (c == '+' || c == '-') {
            token = Token::Sign;
        } else if (isDigit(c)) {
            token = Token::Digit;
        } else if (c == 'e' || c == 'E') {
            token = Token::ExponentMark;
        }
        const State after = next(state, token);
        if (token == Token::Sign) {
            (after == State::Sign ? p.negative : exponentNegative) = c == '-';
        } else if (token == Token::Digit) {
            (after == State::Integer    ? p.integer
             : after == State::Fraction ? p.fraction
                                        : exponentDigits)
                .push_back(c);
        }
        state = after;
        i += length;
    }
    if (!accepting(state)) {
        return p;
    }
    // Exponent digits: any leading zeros, then at most three digits, or four
    // when the first three make less than 500 (the reader stops taking digits
    // once the magnitude reaches 500, and a digit left over is an error).
    const std::size_t firstSignificant = exponentDigits.find_first_not_of('0');
    const std::string significant =
        firstSignificant == std::string::npos ? "" : exponentDigits.substr(firstSignificant);
    if (significant.size() > 4 ||
        (significant.size() == 4 && std::stoi(significant.substr(0, 3)) >= 500)) {
        return p;
    }
    const long long magnitude = significant.empty() ? 0 : std::stoll(significant);
    p.exponent = exponentNegative ? -magnitude : magnitude;
    p.matches = true;
    return p;
}

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool sameValue(Extended a, Extended b) {
    return a.bits() == b.bits();
}

void checkWritable(Extended value, DecimalSeparator separator, std::string_view text) {
    check(value.isFinite(), "the reader returned a value that is not finite", text);
    const std::string fixed = formatPattern(Pattern::Fixed, value, separator);
    check(hasFixedShape(fixed, separator), "a read value writes in a malformed fixed pattern",
          fixed);
    const std::string scientific = formatPattern(Pattern::Scientific, value, separator);
    check(hasScientificShape(scientific, separator, 4),
          "a read value writes in a malformed scientific pattern", scientific);
}

void run(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    const DecimalSeparator separator = separatorFromByte(bytes.byte());
    const std::string_view text = bytes.rest();

    const ReadResult result = scanNumber(text, separator);
    const Parsed p = recognise(text, separator.text());

    // readNumber is scanNumber with a fault for "not a number".
    bool raised = false;
    try {
        const Extended value = readNumber(text, separator);
        check(result.status == ReadStatus::Ok && sameValue(value, result.value),
              "readNumber and scanNumber disagree", text);
    } catch (const EConvertError& error) {
        raised = true;
        // The text in quotes, then the words every reading fault has (their
        // wording is the core's tests' to hold). what() ends at the first NUL
        // byte, so compare only that far.
        static const std::string words = [] {
            try {
                (void)readNumber("x", DecimalSeparator());
            } catch (const EConvertError& sample) {
                return sample.message().substr(2);
            }
            return std::string("(\"x\" read as a number)");
        }();
        const std::string expected = "'" + std::string(text) + words;
        check(std::strcmp(error.what(), expected.c_str()) == 0,
              "EConvertError with an unexpected message", error.what());
    }
    check(raised == (result.status == ReadStatus::NotANumber),
          "readNumber raises for a number or not for a non-number", text);

    if (!p.matches) {
        check(result.status == ReadStatus::NotANumber, "accepted a text outside the grammar", text);
        return;
    }

    const std::string digits = p.integer + p.fraction;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        check(result.status == ReadStatus::Ok, "rejected a zero", text);
        check(result.value.isZero() && result.value.signBit() == p.negative,
              "a zero read as something else", text);
        checkWritable(result.value, separator, text);
        return;
    }
    // D: the mantissa's digits without leading zeros (trailing zeros count).
    const std::string d = digits.substr(first);
    const auto fractionDigits = static_cast<long long>(p.fraction.size());
    const long long decimalExponent =
        static_cast<long long>(d.size()) - 1 + p.exponent - fractionDigits; // of D's first digit

    if (d.size() <= 4932 && decimalExponent > -4900 && decimalExponent < 4900) {
        check(result.status == ReadStatus::Ok, "rejected a number well within range", text);
    }
    bool inRange = d.size() <= 4933;
    if (inRange && d.size() == 4933) {
        inRange = std::isfinite(strtold_l(d.c_str(), nullptr, cLocale()));
    }
    long double expected = 0.0L;
    if (inRange) {
        const std::string plain = std::string(p.negative ? "-" : "") + digits + "e" +
                                  std::to_string(p.exponent - fractionDigits);
        expected = strtold_l(plain.c_str(), nullptr, cLocale());
        inRange = std::isfinite(expected);
    }
    if (!inRange) {
        check(result.status == ReadStatus::NotANumber, "accepted a number beyond the range", text);
        return;
    }
    check(result.status == ReadStatus::Ok, "rejected a number of the grammar within range", text);
    check(sameValue(result.value, extendedOf(expected)),
          "the value is not the correctly rounded one", text);
    checkWritable(result.value, separator, text);
}

} // namespace
} // namespace tramelo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tramelo::fuzz::run(data, size);
    return 0;
}
