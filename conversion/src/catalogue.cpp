// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/catalogue.h"

#include "unit_table.h"

#include <algorithm>

namespace tramelo {
namespace {

using unit_table::CommonOrder;
using unit_table::kUnits;

// ----------------------------------------------------------- checking the rows

// A unit's name as a value that can be a template argument, so that a failed
// check can show it: the compiler prints the argument of the template whose
// static_assert fails ("Faultless<UnitName{"yd"}>"). Empty when all is well.
struct UnitName {
    static constexpr std::size_t kCapacity = 32;
    char text[kCapacity] = {};

    constexpr UnitName() = default;
    constexpr explicit UnitName(std::string_view name) {
        std::copy_n(name.begin(), std::min(name.size(), kCapacity - 1), text);
    }
    [[nodiscard]] constexpr bool empty() const { return text[0] == '\0'; }
};

// Stops the build at the unit that a check names; the line that asks says
// which check it is.
template <UnitName unit> struct Faultless {
    static_assert(unit.empty(),
                  "the unit named in Faultless<...> fails the check that required it");
    static constexpr bool value = true;
};

constexpr std::size_t kNone = kUnits.size();

// A category's rows: from first, count of them.
struct Rows {
    std::size_t first = kNone;
    std::size_t count = 0;
};

consteval Rows rowsOf(Category category) {
    Rows rows;
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        if (kUnits[i].category == category) {
            rows.first = std::min(rows.first, i);
            ++rows.count;
        }
    }
    return rows;
}

// A unit whose row is not with the other rows of its category, in catalogue
// order.
consteval UnitName unitOutOfPlace() {
    for (std::size_t i = 1; i < kUnits.size(); ++i) {
        if (kUnits[i].category < kUnits[i - 1].category) {
            return UnitName(kUnits[i].name);
        }
    }
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        const Rows rows = rowsOf(kUnits[i].category);
        if (i >= rows.first + rows.count) {
            return UnitName(kUnits[i].name);
        }
    }
    return {};
}

// The first row of a category that is not an identity: the base unit's rules
// give the number back.
consteval UnitName baseUnitWithArithmetic() {
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        if ((i == 0 || kUnits[i].category != kUnits[i - 1].category) &&
            kUnits[i].rule != Rule::Identity) {
            return UnitName(kUnits[i].name);
        }
    }
    return {};
}

// A unit whose name another unit has already: names identify units.
consteval UnitName unitNamedTwice() {
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (kUnits[i].name == kUnits[j].name) {
                return UnitName(kUnits[i].name);
            }
        }
        if (kUnits[i].name.empty() || kUnits[i].name.size() >= UnitName::kCapacity) {
            return UnitName(kUnits[i].name.empty() ? "(empty name)" : kUnits[i].name);
        }
    }
    return {};
}

// A key as the ids carry it: ASCII letters, digits and single "-" between
// them, a letter first.
consteval bool isPlainKey(std::string_view key) {
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    const auto digit = [](char c) {
        return c >= '0' && c <= '9';
    };
    if (key.empty() || !letter(key.front()) || key.back() == '-') {
        return false;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (!letter(c) && !digit(c) && !(c == '-' && key[i - 1] != '-')) {
            return false;
        }
    }
    return true;
}

// A unit whose key is not plain, or is another unit's: keys identify units
// across the whole catalogue.
consteval UnitName unitWithoutAKeyOfItsOwn() {
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        if (!isPlainKey(kUnits[i].key)) {
            return UnitName(kUnits[i].name);
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (kUnits[i].key == kUnits[j].key) {
                return UnitName(kUnits[i].name);
            }
        }
    }
    return {};
}

// ---------------------------------------------------------- the common orders

using unit_table::kCommonOrders;

// The keys of a common order, in order; blanks between them.
template <typename Visit> constexpr bool eachKey(std::string_view keys, Visit visit) {
    std::size_t pos = 0;
    while (pos < keys.size()) {
        const std::size_t end = std::min(keys.find(' ', pos), keys.size());
        if (end > pos && !visit(keys.substr(pos, end - pos))) {
            return false;
        }
        pos = end + 1;
    }
    return true;
}

constexpr std::size_t rowOfKey(Category category, std::string_view key) {
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        if (kUnits[i].category == category && kUnits[i].key == key) {
            return i;
        }
    }
    return kNone;
}

// A common order's key that names no unit of its category, or one named
// twice; or a category with no common order, or with two. Named by the
// key, or by the category's base unit.
consteval UnitName commonOrderFault() {
    for (std::size_t c = 0; c < kCommonOrders.size(); ++c) {
        const CommonOrder& order = kCommonOrders[c];
        for (std::size_t d = 0; d < c; ++d) {
            if (kCommonOrders[d].category == order.category) {
                return UnitName(kUnits[rowsOf(order.category).first].name);
            }
        }
        UnitName fault;
        std::array<bool, kUnits.size()> seen{};
        eachKey(order.keys, [&](std::string_view key) {
            const std::size_t row = rowOfKey(order.category, key);
            if (row == kNone || seen[row]) {
                fault = UnitName(key);
                return false;
            }
            seen[row] = true;
            return true;
        });
        if (!fault.empty()) {
            return fault;
        }
    }
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        const bool first = i == 0 || kUnits[i].category != kUnits[i - 1].category;
        if (first &&
            std::none_of(kCommonOrders.begin(), kCommonOrders.end(),
                         [&](const CommonOrder& o) { return o.category == kUnits[i].category; })) {
            return UnitName(kUnits[i].name);
        }
    }
    return {};
}

// A constant in the plain form digits[.digits][e[-]digits], as the rules
// read it with "." as the separator.
consteval bool isPlainDecimal(std::string_view text) {
    const auto digitsAt = [&text](std::size_t i) {
        std::size_t end = i;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
        return end - i;
    };
    std::size_t i = digitsAt(0);
    if (i == 0) {
        return false;
    }
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction = digitsAt(i + 1);
        if (fraction == 0) {
            return false;
        }
        i += 1 + fraction;
    }
    if (i < text.size() && text[i] == 'e') {
        ++i;
        if (i < text.size() && text[i] == '-') {
            ++i;
        }
        const std::size_t exponent = digitsAt(i);
        if (exponent == 0 || exponent > 3) {
            return false;
        }
        i += exponent;
    }
    return i == text.size();
}

consteval bool hasNonZeroDigit(std::string_view text) {
    const std::string_view mantissa = text.substr(0, text.find('e'));
    return mantissa.find_first_of("123456789") != std::string_view::npos;
}

// A unit whose constants don't fit its rule: a factor, not zero, for Scale
// and Affine (the from-base rule divides by it), an offset for Affine alone,
// each a plain decimal.
consteval UnitName unitWithAFaultyConstant() {
    for (const Unit& unit : kUnits) {
        const bool hasFactor = unit.rule != Rule::Identity;
        const bool hasOffset = unit.rule == Rule::Affine;
        const bool factorFits = hasFactor
                                    ? isPlainDecimal(unit.factor) && hasNonZeroDigit(unit.factor)
                                    : unit.factor.empty();
        const bool offsetFits = hasOffset ? isPlainDecimal(unit.offset) : unit.offset.empty();
        if (!factorFits || !offsetFits) {
            return UnitName(unit.name);
        }
    }
    return {};
}

static_assert(Faultless<unitOutOfPlace()>::value);
static_assert(Faultless<baseUnitWithArithmetic()>::value);
static_assert(Faultless<unitNamedTwice()>::value);
static_assert(Faultless<unitWithoutAKeyOfItsOwn()>::value);
static_assert(Faultless<commonOrderFault()>::value);
static_assert(Faultless<unitWithAFaultyConstant()>::value);

// ------------------------------------------------------- building the categories

// Each category's positions in list order, most common first: those its
// common order names, in that order, then the others in list order; side by
// side in the order of the rows.
consteval std::array<std::size_t, kUnits.size()> commonOrders() {
    std::array<std::size_t, kUnits.size()> orders{};
    for (const CommonOrder& order : kCommonOrders) {
        const Rows rows = rowsOf(order.category);
        std::array<bool, kUnits.size()> listed{};
        std::size_t next = rows.first;
        eachKey(order.keys, [&](std::string_view key) {
            // A key that names no unit of the category has stopped the build
            // above already; skipping it keeps this from failing as well.
            const std::size_t row = rowOfKey(order.category, key);
            if (row != kNone && !listed[row]) {
                listed[row] = true;
                orders[next++] = row - rows.first;
            }
            return true;
        });
        for (std::size_t row = rows.first; row < rows.first + rows.count; ++row) {
            if (!listed[row]) {
                orders[next++] = row - rows.first;
            }
        }
    }
    return orders;
}

constexpr std::array<std::size_t, kUnits.size()> kCommonPositions = commonOrders();

consteval CategoryInfo category(Category id, std::string_view key, std::string_view caption) {
    const Rows rows = rowsOf(id);
    if (rows.count == 0) {
        throw "a category without units"; // stops the build
    }
    return {id, key, caption, std::span(kUnits).subspan(rows.first, rows.count),
            std::span(kCommonPositions).subspan(rows.first, rows.count)};
}

constexpr std::array<CategoryInfo, kCategoryCount> kCategories{{
    category(Category::Length, "length", "Délka"),
    category(Category::Area, "area", "Obsah"),
    category(Category::Volume, "volume", "Objem"),
    category(Category::Mass, "mass", "Hmotnost"),
    category(Category::Temperature, "temperature", "Teplota"),
    category(Category::Speed, "speed", "Rychlost"),
}};

consteval bool inEnumOrder() {
    for (std::size_t i = 0; i < kCategories.size(); ++i) {
        if (static_cast<std::size_t>(kCategories[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(inEnumOrder(), "categoryInfo indexes the categories by their enumerator");

} // namespace

std::span<const CategoryInfo, kCategoryCount> categories() noexcept {
    return kCategories;
}

const CategoryInfo& categoryInfo(Category category) noexcept {
    return kCategories[static_cast<std::size_t>(category)];
}

std::span<const Unit> allUnits() noexcept {
    return kUnits;
}

std::optional<Category> findCategory(std::string_view text) noexcept {
    for (const CategoryInfo& info : kCategories) {
        if (text == info.key || text == info.caption) {
            return info.id;
        }
    }
    return std::nullopt;
}

const Unit* findUnit(Category category, std::string_view text) noexcept {
    for (const Unit& unit : categoryInfo(category).units) {
        // The length and the first byte tell most names apart before the
        // bytes are compared; a name is never empty (unitNamedTwice).
        if (unit.name.size() == text.size() && unit.name.front() == text.front() &&
            unit.name == text) {
            return &unit;
        }
    }
    return nullptr;
}

const Unit* findUnitByKey(std::string_view key) noexcept {
    for (const Unit& unit : kUnits) {
        if (unit.key == key) {
            return &unit;
        }
    }
    return nullptr;
}

} // namespace tramelo
