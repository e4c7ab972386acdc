// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal separator of the user's regional settings: one rule for the
// window and the command-line tool.
//
// The rule:
//   1. The locale that governs numbers is named by LC_ALL, else LC_NUMERIC,
//      else LANG: the first of them that is set and not empty, as POSIX
//      orders them. None of them, "C" or "POSIX" means the point.
//   2. The separator is that locale's decimal point (RADIXCHAR) in the C
//      library's locale data, read for the numeric category alone, so that a
//      locale missing for another category (say LANG) does not matter.
//   3. It is "." when that locale is not installed, when its decimal point is
//      not exactly one character (a character beyond ASCII counts only in a
//      UTF-8 locale), or when it would clash with the number grammar
//      (DecimalSeparator::clashesWithNumbers).
// The process's own locale (setlocale) plays no part.
#pragma once

#include "tramelo/decimal_separator.h"

namespace tramelo {

// The locale variables as the process environment holds them; nullptr for one
// that is not set.
struct LocaleVariables {
    const char* lcAll = nullptr;
    const char* lcNumeric = nullptr;
    const char* lang = nullptr;

    // The current process environment.
    [[nodiscard]] static LocaleVariables fromEnvironment() noexcept;
};

// The locale name that governs numbers (step 1); nullptr when none does.
[[nodiscard]] const char* numericLocaleName(const LocaleVariables& variables) noexcept;

// The decimal separator of the named locale (steps 2 and 3); "." for nullptr.
[[nodiscard]] DecimalSeparator localeDecimalSeparator(const char* localeName) noexcept;

// The whole rule for the given variables.
[[nodiscard]] DecimalSeparator regionalSeparator(const LocaleVariables& variables) noexcept;

// The whole rule for the current process environment.
[[nodiscard]] DecimalSeparator regionalSeparator() noexcept;

} // namespace tramelo
