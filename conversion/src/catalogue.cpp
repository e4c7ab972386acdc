// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/catalogue.h"

#include "unit_table.h"

#include <algorithm>

namespace tramelo {
namespace {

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

// A unit whose common place is beyond its category's count, or already
// another unit's: the places of a category's units must be 0, 1, 2, ... each
// once.
consteval UnitName unitWithoutACommonPlaceOfItsOwn() {
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        if (kUnits[i].commonPlace >= rowsOf(kUnits[i].category).count) {
            return UnitName(kUnits[i].name);
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (kUnits[j].category == kUnits[i].category &&
                kUnits[j].commonPlace == kUnits[i].commonPlace) {
                return UnitName(kUnits[i].name);
            }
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
static_assert(Faultless<unitWithoutACommonPlaceOfItsOwn()>::value);
static_assert(Faultless<unitWithAFaultyConstant()>::value);

// ------------------------------------------------------- building the categories

// Each category's positions in list order, sorted by common place, side by
// side in the order of the rows.
consteval std::array<std::size_t, kUnits.size()> commonOrders() {
    std::array<std::size_t, kUnits.size()> orders{};
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        const Rows rows = rowsOf(kUnits[i].category);
        orders[rows.first + kUnits[i].commonPlace] = i - rows.first;
    }
    return orders;
}

constexpr std::array<std::size_t, kUnits.size()> kCommonOrders = commonOrders();

consteval CategoryInfo category(Category id, std::string_view key, std::string_view caption) {
    const Rows rows = rowsOf(id);
    if (rows.count == 0) {
        throw "a category without units"; // stops the build
    }
    return {id, key, caption, std::span(kUnits).subspan(rows.first, rows.count),
            std::span(kCommonOrders).subspan(rows.first, rows.count)};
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
        if (unit.name == text) {
            return &unit;
        }
    }
    return nullptr;
}

} // namespace tramelo
