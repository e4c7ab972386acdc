// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/catalogue.h"

#include <stdexcept>

namespace tramelo {
namespace {

// The helpers are named after the rule that the unit computes with. The base
// unit and another name of it (dm^3, the litre) are identities: their rules
// give the number back unchanged.
constexpr Unit identity(std::string_view name) {
    return {name, Rule::Identity, 1.0L, 0.0L};
}
constexpr Unit scale(std::string_view name, long double factor) {
    return {name, Rule::Scale, factor, 0.0L};
}
constexpr Unit affine(std::string_view name, long double factor, long double offset) {
    return {name, Rule::Affine, factor, offset};
}

// One row a unit, in list order; each table's first row is the category's
// base unit. Factors are the exact defining values of each unit, written as
// long double literals so that each is the extended value nearest to the
// decimal.
// clang-format off
constexpr std::array kLength{
    identity("m"),
    scale("yd", 0.9144L),     // international yard (1959), exact
    scale("ft", 0.3048L),     // international foot, exact
    scale("in", 0.0254L),     // international inch, exact
    scale("mile", 1609.344L), // statute mile, 5280 ft, exact
    scale("n mile", 1852.0L), // international nautical mile, exact
    scale("A", 1e-10L),       // ångström, exact
    scale("versta", 1066.8L), // Russian verst, 500 sazhen of 2.1336 m, exact
};

constexpr std::array kArea{
    identity("m^2"),
    scale("ar", 100.0L),
    scale("ha", 10000.0L),
    scale("barn", 1e-28L),
    scale("yd^2", 0.83612736L),   // 0.9144^2, exact
    scale("acre", 4046.8564224L), // 4840 yd^2, exact
};

constexpr std::array kVolume{
    identity("l"),
    identity("dm^3"),                    // the litre under another name, not the base
    scale("m^3", 1000.0L),
    scale("gal(UK)", 4.54609L),          // imperial gallon, exact
    scale("gal(US)", 3.785411784L),      // 231 in^3, exact
    scale("pt(UK)", 0.56826125L),        // 1/8 imperial gallon, exact
    scale("liq.pt(US)", 0.473176473L),   // 1/8 US gallon, exact
    scale("barrel(US)", 158.987294928L), // 42 US gallons (oil barrel), exact
};

constexpr std::array kMass{
    identity("kg"),
    scale("lb", 0.45359237L),     // international avoirdupois pound, exact
    scale("grain", 6.479891e-5L), // 1/7000 lb, exact
    scale("oz", 0.028349523125L), // 1/16 lb, exact
};

constexpr std::array kTemperature{
    identity("°C"),
    affine("°F", 1.8L, 32.0L),
    affine("K", 1.0L, 273.15L), // 0 °C = 273.15 K, exact by definition
};

constexpr std::array kSpeed{
    identity("km/h"),
    scale("m/s", 3.6L),
    scale("mph", 1.609344L),
};
// clang-format on

// The positions in units of the units named, first to last. Each unit must be
// named once: a name that is not in units, a name given twice or a name left
// out stops the build, as the throw cannot be evaluated at compile time.
template <std::size_t N>
consteval std::array<std::size_t, N> positionsOf(const std::array<Unit, N>& units,
                                                 const std::array<std::string_view, N>& names) {
    std::array<std::size_t, N> positions{};
    std::array<bool, N> named{};
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t position = 0;
        while (position < N && units[position].name != names[i]) {
            ++position;
        }
        if (position == N || named[position]) {
            throw std::invalid_argument("not a unit of the category, or named twice");
        }
        named[position] = true;
        positions[i] = position;
    }
    return positions;
}

// The most common units first: metric first (the desktop is Czech), then the
// units met most in everyday use; dm^3, the litre under another name, last.
constexpr auto kLengthCommon =
    positionsOf(kLength, {"m", "ft", "in", "mile", "yd", "n mile", "A", "versta"});
constexpr auto kAreaCommon = positionsOf(kArea, {"m^2", "ha", "ar", "acre", "yd^2", "barn"});
constexpr auto kVolumeCommon = positionsOf(
    kVolume, {"l", "m^3", "gal(US)", "gal(UK)", "pt(UK)", "liq.pt(US)", "barrel(US)", "dm^3"});
constexpr auto kMassCommon = positionsOf(kMass, {"kg", "lb", "oz", "grain"});
constexpr auto kTemperatureCommon = positionsOf(kTemperature, {"°C", "°F", "K"});
constexpr auto kSpeedCommon = positionsOf(kSpeed, {"km/h", "mph", "m/s"});

constexpr std::array<CategoryInfo, kCategoryCount> kCategories{{
    {Category::Length, "length", "Délka", kLength, kLengthCommon},
    {Category::Area, "area", "Obsah", kArea, kAreaCommon},
    {Category::Volume, "volume", "Objem", kVolume, kVolumeCommon},
    {Category::Mass, "mass", "Hmotnost", kMass, kMassCommon},
    {Category::Temperature, "temperature", "Teplota", kTemperature, kTemperatureCommon},
    {Category::Speed, "speed", "Rychlost", kSpeed, kSpeedCommon},
}};

} // namespace

std::span<const CategoryInfo, kCategoryCount> categories() noexcept {
    return kCategories;
}

const CategoryInfo& categoryInfo(Category category) noexcept {
    return kCategories[static_cast<std::size_t>(category)];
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

// The operations are written one rounding at a time; the build forbids
// contraction, so b * factor + offset is two roundings, never one fused step.
long double toBase(const Unit& unit, long double x) noexcept {
    switch (unit.rule) {
    case Rule::Identity:
        return x;
    case Rule::Scale:
        return x * unit.factor;
    case Rule::Affine:
        return (x - unit.offset) / unit.factor;
    }
    return x;
}

long double fromBase(const Unit& unit, long double b) noexcept {
    switch (unit.rule) {
    case Rule::Identity:
        return b;
    case Rule::Scale:
        return b / unit.factor;
    case Rule::Affine:
        return b * unit.factor + unit.offset;
    }
    return b;
}

} // namespace tramelo
