// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed unit catalogue: six categories, each with its units in list order.
//
// Every conversion passes through the category's base unit (its first unit).
// A unit's to-base rule brings a number given in that unit into the base unit,
// its from-base rule brings a base value out into the unit. All arithmetic is
// done in the 80-bit extended format (64-bit significand), see Extended.
#pragma once

#include "tramelo/extended.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tramelo {

enum class Category { Length, Area, Volume, Mass, Temperature, Speed };

inline constexpr std::size_t kCategoryCount = 6;

// How a unit's two rules are computed.
enum class Rule {
    Identity, // the number itself, unchanged to the last bit
    Scale,    // to base: x * factor; from base: b / factor (a true division)
    Affine,   // to base: (x - offset) / factor; from base: b * factor + offset
};

// Everything said about one unit: one row of the catalogue.
struct Unit {
    Category category;
    // The unit's identity outside the catalogue, which stays when units are
    // added or renamed: plain ASCII letters, digits and "-", a letter first
    // ("mile", "n-mile", "km-h"); unique in the whole catalogue.
    std::string_view key;
    std::string_view name; // the exact text the unit lists show, UTF-8
    Rule rule;
    // The constants as decimal text, which the rules use rounded once to the
    // extended value nearest to it: factor for Scale and Affine, offset for
    // Affine; empty where the rule has none.
    std::string_view factor;
    std::string_view offset;
    // What the unit is, in English: its definition and where its factor comes
    // from ("international yard (1959), exact").
    std::string_view definition;
};

struct CategoryInfo {
    Category id;
    std::string_view key;        // English command-line name: "length", ...
    std::string_view caption;    // Czech menu caption: "Délka", ...
    std::span<const Unit> units; // list order; units.front() is the base unit
    // The positions in units of all the category's units, each once, most
    // common first: the order in which a number is offered in other units of
    // its category when no target unit is named.
    std::span<const std::size_t> commonOrder;
};

// The six categories in catalogue order.
[[nodiscard]] std::span<const CategoryInfo, kCategoryCount> categories() noexcept;

[[nodiscard]] const CategoryInfo& categoryInfo(Category category) noexcept;

// Every unit of the catalogue: the categories in catalogue order, each one's
// units in list order.
[[nodiscard]] std::span<const Unit> allUnits() noexcept;

// The category whose key ("length") or Czech caption ("Délka") equals text exactly.
[[nodiscard]] std::optional<Category> findCategory(std::string_view text) noexcept;

// The unit of category whose name equals text exactly (same length, same case,
// no trimming), or nullptr. Units of other categories and the placeholder name
// nothing.
[[nodiscard]] const Unit* findUnit(Category category, std::string_view text) noexcept;

// The unit of any category whose key equals key exactly, or nullptr.
[[nodiscard]] const Unit* findUnitByKey(std::string_view key) noexcept;

inline namespace TRAMELO_EXTENDED_NAMESPACE {

// The two rules, evaluated in extended precision. Either may return an infinity
// when the exact result lies beyond the extended range; the caller checks.
[[nodiscard]] Extended toBase(const Unit& unit, Extended x) noexcept;
[[nodiscard]] Extended fromBase(const Unit& unit, Extended b) noexcept;

} // namespace TRAMELO_EXTENDED_NAMESPACE
} // namespace tramelo
