// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/regional_separator.h"

#include <algorithm>
#include <clocale> // newlocale, freelocale (POSIX 2008)
#include <cstdlib>
#include <langinfo.h>
#include <string_view>

namespace tramelo {
namespace {

// Owns a locale object of the C library.
class LocaleHandle {
public:
    explicit LocaleHandle(locale_t locale) noexcept : locale_(locale) {}
    ~LocaleHandle() {
        if (locale_ != nullptr) {
            freelocale(locale_);
        }
    }
    LocaleHandle(const LocaleHandle&) = delete;
    LocaleHandle& operator=(const LocaleHandle&) = delete;
    LocaleHandle(LocaleHandle&&) = delete;
    LocaleHandle& operator=(LocaleHandle&&) = delete;

    [[nodiscard]] locale_t get() const noexcept { return locale_; }
    // Adds categories of the same locale name; false when they are missing.
    bool add(int mask, const char* name) noexcept {
        const locale_t extended = newlocale(mask, name, locale_);
        if (extended == nullptr) {
            return false; // locale_ is left as it was
        }
        locale_ = extended;
        return true;
    }

private:
    locale_t locale_;
};

bool isAscii(std::string_view text) noexcept {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80U; });
}

} // namespace

LocaleVariables LocaleVariables::fromEnvironment() noexcept {
    // getenv races only with a change of the environment, and the programs
    // make none.
    // NOLINTBEGIN(concurrency-mt-unsafe)
    return {std::getenv("LC_ALL"), std::getenv("LC_NUMERIC"), std::getenv("LANG")};
    // NOLINTEND(concurrency-mt-unsafe)
}

const char* numericLocaleName(const LocaleVariables& variables) noexcept {
    for (const char* value : {variables.lcAll, variables.lcNumeric, variables.lang}) {
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return nullptr;
}

DecimalSeparator localeDecimalSeparator(const char* localeName) noexcept {
    if (localeName == nullptr) {
        return {};
    }
    const std::string_view name(localeName);
    if (name == "C" || name == "POSIX") {
        return {};
    }
    // Only the numeric category is loaded: the others may be missing.
    LocaleHandle locale(newlocale(LC_NUMERIC_MASK, localeName, nullptr));
    if (locale.get() == nullptr) {
        return {}; // not installed, or not a locale name at all
    }
    const std::string_view point(nl_langinfo_l(RADIXCHAR, locale.get()));
    if (!isAscii(point)) {
        // The text is in the locale's own character set; only UTF-8 is taken.
        if (!locale.add(LC_CTYPE_MASK, localeName) ||
            std::string_view(nl_langinfo_l(CODESET, locale.get())) != "UTF-8") {
            return {};
        }
    }
    const DecimalSeparator separator = DecimalSeparator::fromText(point);
    if (separator.text() != point || separator.clashesWithNumbers()) {
        return {};
    }
    return separator;
}

DecimalSeparator regionalSeparator(const LocaleVariables& variables) noexcept {
    return localeDecimalSeparator(numericLocaleName(variables));
}

DecimalSeparator regionalSeparator() noexcept {
    return regionalSeparator(LocaleVariables::fromEnvironment());
}

} // namespace tramelo
