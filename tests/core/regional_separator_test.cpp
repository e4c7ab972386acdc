// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal separator of the regional settings: which variable names the
// locale, and what the C library's data for that locale gives.
#include "row_name.h"
#include "tramelo/regional_separator.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tramelo {
namespace {

// Checks how the decimal separator follows from the locale variables, first in two steps and then
// as a whole. numericLocaleName picks a locale name from the variables, localeDecimalSeparator
// turns a name into a separator, and regionalSeparator is given the variables and has to give the
// final answer. The rows pass the variables as plain values, so the tests don't have to change the
// environment. Results for real locales depend on what the machine has, so installed() decides
// which rows can run and the others are skipped.
bool installed(const char* localeName) {
    // newlocale builds a separate locale object and leaves the process locale alone, so probing
    // can't influence the tests that follow.
    const locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, nullptr);
    if (locale == nullptr) {
        return false;
    }
    // With a null base, newlocale allocates a new object, which the caller has to free.
    freelocale(locale);
    return true;
}

// ---------------------------------------------------------- which variable

struct NameCase {
    const char* name;
    // The braces in the rows list LC_ALL, LC_NUMERIC and LANG in that order. nullptr stands for a
    // variable that is not set and "" for one that is set but empty; both are passed over.
    LocaleVariables variables;
    const char* expected; // nullptr: no locale named
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class NumericLocaleName : public ::testing::TestWithParam<NameCase> {};

TEST_P(NumericLocaleName, FirstSetAndNotEmptyOfLcAllLcNumericLang) {
    const NameCase& c = GetParam();
    const char* name = numericLocaleName(c.variables);
    if (c.expected == nullptr) {
        // The name is streamed only when the check fails, and then it is not null.
        EXPECT_EQ(name, nullptr) << name;
    } else {
        // The assertion ends the test on a null name, so the comparison below always has two
        // strings. It compares characters, not pointers.
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Precedence, NumericLocaleName,
    ::testing::Values(
        NameCase{"none", {nullptr, nullptr, nullptr}, nullptr},
        NameCase{"all_empty", {"", "", ""}, nullptr},
        NameCase{"lang_only", {nullptr, nullptr, "de_DE.UTF-8"}, "de_DE.UTF-8"},
        NameCase{"numeric_over_lang", {nullptr, "cs_CZ.UTF-8", "en_US.UTF-8"}, "cs_CZ.UTF-8"},
        NameCase{"all_over_numeric_and_lang", {"C", "cs_CZ.UTF-8", "en_US.UTF-8"}, "C"},
        NameCase{"empty_all_is_skipped", {"", "cs_CZ.UTF-8", "en_US.UTF-8"}, "cs_CZ.UTF-8"},
        NameCase{"empty_numeric_is_skipped", {nullptr, "", "en_US.UTF-8"}, "en_US.UTF-8"},
        // A locale that is not installed is still the one named:
        // it is not passed over for the next variable.
        NameCase{"missing_all_is_not_skipped", {"xx_XX.UTF-8", "cs_CZ.UTF-8", ""}, "xx_XX.UTF-8"}),
    RowName());

// ------------------------------------------------------- what the data says

struct LocaleCase {
    const char* name;
    const char* locale;
    std::string expected;
    // Both flags default to false, so a row that holds on any machine leaves them out.
    bool needsLocale = false;   // the row means something only with it installed
    bool needsNoLocale = false; // ... only without it
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.name;
}

class LocaleDecimalSeparator : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleDecimalSeparator, IsTheLocalesDecimalPointOrThePoint) {
    const LocaleCase& c = GetParam();
    // The flag is tested before installed() is called, so the row whose locale is nullptr never
    // reaches newlocale. GTEST_SKIP returns from the test body, so the check at the end doesn't
    // run for a skipped row.
    if (c.needsLocale && !installed(c.locale)) {
        GTEST_SKIP() << c.locale << " is not installed (scripts/deps.sh generates it)";
    }
    if (c.needsNoLocale && installed(c.locale)) {
        GTEST_SKIP() << c.locale << " is installed here; the row is about a missing locale";
    }
    EXPECT_EQ(localeDecimalSeparator(c.locale).text(), c.expected);
}

// A name without installed data has to give the point, not an error. C.UTF-8 needs no flag, since
// its own separator and the fallback are the same. The German row does need one: where de_DE.UTF-8
// is installed, the answer is a comma.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleDecimalSeparator,
    ::testing::Values(LocaleCase{"no_locale", nullptr, "."}, LocaleCase{"c", "C", "."},
                      LocaleCase{"posix", "POSIX", "."}, LocaleCase{"c_utf8", "C.UTF-8", "."},
                      LocaleCase{"czech", "cs_CZ.UTF-8", ",", true},
                      LocaleCase{"czech_lower_case_codeset", "cs_CZ.utf8", ",", true},
                      // U+066B ARABIC DECIMAL SEPARATOR, two bytes in UTF-8.
                      LocaleCase{"pashto_arabic_separator", "ps_AF.UTF-8", "\xD9\xAB", true},
                      LocaleCase{"made_up_name", "xx_XX.UTF-8", "."},
                      LocaleCase{"german_not_installed", "de_DE.UTF-8", ".", false, true},
                      LocaleCase{"czech_latin2_not_installed", "cs_CZ.ISO-8859-2", ".", false,
                                 true},
                      LocaleCase{"empty_name", "", "."},
                      LocaleCase{"path_like_name", "../../etc/passwd", "."}),
    RowName());

// --------------------------------------------------------------- the whole

struct RuleCase {
    const char* name;
    LocaleVariables variables;
    std::string expected;
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class RegionalSeparator : public ::testing::TestWithParam<RuleCase> {
protected:
    // A skip in SetUp keeps the test body from running. The whole suite needs the Czech locale,
    // even the rows that expect a point: without it, {"C", "cs_CZ.UTF-8", "cs_CZ.UTF-8"} would
    // give "." even if the wrong variable were chosen, and the row would prove nothing.
    void SetUp() override {
        if (!installed("cs_CZ.UTF-8")) {
            GTEST_SKIP() << "cs_CZ.UTF-8 is not installed (scripts/deps.sh generates it)";
        }
    }
};

TEST_P(RegionalSeparator, FollowsTheNamedLocaleOnly) {
    EXPECT_EQ(regionalSeparator(GetParam().variables).text(), GetParam().expected);
}

// In missing_all_over_czech the name chosen is xx_XX.UTF-8, and its missing data gives the point.
// The installed Czech locale in the other two variables must not be tried as a second choice.
INSTANTIATE_TEST_SUITE_P(
    Environments, RegionalSeparator,
    ::testing::Values(
        // The C library's setlocale(LC_ALL, "") fails as a whole here, since
        // LANG's locale is missing; the numeric category alone is installed.
        RuleCase{"missing_lang_installed_numeric", {nullptr, "cs_CZ.UTF-8", "xx_XX.UTF-8"}, ","},
        RuleCase{"installed_lang", {nullptr, nullptr, "cs_CZ.UTF-8"}, ","},
        RuleCase{"c_all_over_czech", {"C", "cs_CZ.UTF-8", "cs_CZ.UTF-8"}, "."},
        RuleCase{"posix_numeric_over_czech_lang", {nullptr, "POSIX", "cs_CZ.UTF-8"}, "."},
        RuleCase{"missing_all_over_czech", {"xx_XX.UTF-8", "cs_CZ.UTF-8", "cs_CZ.UTF-8"}, "."},
        RuleCase{"empty_all_and_numeric", {"", "", "cs_CZ.UTF-8"}, ","},
        RuleCase{"nothing_set", {}, "."}),
    RowName());

} // namespace
} // namespace tramelo
