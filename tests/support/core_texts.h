// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the core gives and the lists it holds, taken from the core: the
// tests of the tool, the window and the screen reader check that their layer
// passes these on, while the core's own tests hold the words themselves.
#pragma once

#include "tramelo/catalogue.h"
#include "tramelo/errors.h"
#include "tramelo/number_text.h"

#include <string>
#include <string_view>

namespace tramelo::test {

// The message of the fault that reading text raises with separator, as the
// core words it ("'abc' is not ..."). A text that reads as a number gives a
// note saying so, which no expected output matches.
inline std::string readingFault(std::string_view text, DecimalSeparator separator = {}) {
    try {
        (void)readNumber(text, separator);
    } catch (const Exception& fault) {
        return fault.message();
    }
    return "(no fault: '" + std::string(text) + "' reads as a number)";
}

// The message of the fault raised for a value beyond the double range.
inline std::string overflowFault() {
    return EOverflow().message();
}

// One field of every category in catalogue order, between each two.
inline std::string joinedCategories(std::string_view CategoryInfo::*field,
                                    std::string_view between) {
    std::string joined;
    for (const CategoryInfo& info : categories()) {
        if (!joined.empty()) {
            joined += between;
        }
        joined += info.*field;
    }
    return joined;
}

// The categories' command-line keys in catalogue order, between each two.
inline std::string categoryKeys(std::string_view between) {
    return joinedCategories(&CategoryInfo::key, between);
}

// The categories' Czech captions in catalogue order, between each two.
inline std::string categoryCaptions(std::string_view between) {
    return joinedCategories(&CategoryInfo::caption, between);
}

// The category's unit names in list order, each followed by after.
inline std::string unitLines(Category category, std::string_view after = "\n") {
    std::string lines;
    for (const Unit& unit : categoryInfo(category).units) {
        lines += unit.name;
        lines += after;
    }
    return lines;
}

} // namespace tramelo::test
