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

// The categories' command-line keys in catalogue order, between each two.
inline std::string categoryKeys(std::string_view between) {
    std::string keys;
    for (const CategoryInfo& info : categories()) {
        if (!keys.empty()) {
            keys += between;
        }
        keys += info.key;
    }
    return keys;
}

// The categories' Czech captions in catalogue order, between each two.
inline std::string categoryCaptions(std::string_view between) {
    std::string captions;
    for (const CategoryInfo& info : categories()) {
        if (!captions.empty()) {
            captions += between;
        }
        captions += info.caption;
    }
    return captions;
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
