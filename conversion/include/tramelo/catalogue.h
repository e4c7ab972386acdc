// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed unit catalogue: six categories, each with its units in list order.
//
// Every conversion passes through the category's base unit (its first unit).
// A unit's to-base rule brings a number given in that unit into the base unit,
// its from-base rule brings a base value out into the unit. All arithmetic is
// done in x87 extended precision (64-bit significand).
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace tramelo {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the converter computes in 80-bit extended precision (64-bit significand)");

enum class Category { Length, Area, Volume, Mass, Temperature, Speed };

inline constexpr std::size_t kCategoryCount = 6;

// How a unit's two rules are computed.
enum class Rule {
    Identity, // the number itself, unchanged to the last bit
    Scale,    // to base: x * factor; from base: b / factor (a true division)
    Affine,   // to base: (x - offset) / factor; from base: b * factor + offset
};

struct Unit {
    std::string_view name; // the exact text the unit lists show, UTF-8
    Rule rule;
    long double factor; // Scale and Affine
    long double offset; // Affine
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

// The category whose key ("length") or Czech caption ("Délka") equals text exactly.
[[nodiscard]] std::optional<Category> findCategory(std::string_view text) noexcept;

// The unit of category whose name equals text exactly (same length, same case,
// no trimming), or nullptr. Units of other categories and the placeholder name
// nothing.
[[nodiscard]] const Unit* findUnit(Category category, std::string_view text) noexcept;

// The two rules, evaluated in extended precision. Either may return an infinity
// when the exact result lies beyond the extended range; the caller checks.
[[nodiscard]] long double toBase(const Unit& unit, long double x) noexcept;
[[nodiscard]] long double fromBase(const Unit& unit, long double b) noexcept;

} // namespace tramelo
