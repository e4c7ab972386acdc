// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing numbers as text.
//
// Reader contract (readNumber / scanNumber):
//   [spaces] [+|-] digits [SEP digits] [(e|E) [+|-] digits] [spaces]
//   - only the space (code 32) is a blank; only 0-9 are digits;
//   - the integer and fraction digits may each be missing, but together with
//     the separator at least one character must be there ("." reads as 0);
//   - the exponent's digits may be missing (exponent 0); taking them stops
//     after the digit that brings the exponent's magnitude to 500 or more;
//   - nothing else may follow.
//   The value sign * D * 10^(X - F) is correctly rounded to the extended format
//   (round to nearest, ties to even, gradual underflow); it is not a number when
//   the digit string D or the value lies beyond the extended range.
//   The reader never looks at the process locale: the separator is a parameter.
//   It never throws, and allocates nothing through operator new. With the
//   MPFR implementation of Extended, MPFR's reading of the digits takes a
//   short-lived block through GMP's allocator (malloc) for every number.
//
// Writer contract (formatPattern):
//   the magnitude is rounded to 18 significant digits, then half away from zero
//   to the pattern's last place; "-" stands ahead of the pattern's leading blank
//   when the written digits are not all zero.
#pragma once

#include "tramelo/decimal_separator.h"
#include "tramelo/extended.h"

#include <string>
#include <string_view>

namespace tramelo {

enum class ReadStatus { Ok, NotANumber };

enum class Pattern {
    Fixed,      // " 0.00000000000"
    Scientific, // " 0.0000000000 E+00"
};

inline namespace TRAMELO_EXTENDED_NAMESPACE {

struct ReadResult {
    ReadStatus status;
    Extended value; // meaningful when status is Ok
};

// Reads text as a number in four steps: the grammar, trimming D's zeros, the
// range check, correct rounding. Never throws; the longest digit string that
// can be in range fits a buffer on the stack; linear in the length of text.
[[nodiscard]] ReadResult scanNumber(std::string_view text, DecimalSeparator separator) noexcept;

// As scanNumber, but raises EConvertError "'<text>' is not a valid floating
// point value" for a text that is not a number.
[[nodiscard]] Extended readNumber(std::string_view text, DecimalSeparator separator);

// The message of the EConvertError that readNumber raises for text.
[[nodiscard]] std::string notANumberMessage(std::string_view text);

// Writes a finite value with one of the two result patterns.
[[nodiscard]] std::string formatPattern(Pattern pattern, Extended value,
                                        DecimalSeparator separator);

// The same text, in place of out's content: a caller that keeps out from one
// value to the next reuses its buffer.
void formatPatternInto(std::string& out, Pattern pattern, Extended value,
                       DecimalSeparator separator);

} // namespace TRAMELO_EXTENDED_NAMESPACE
} // namespace tramelo
