// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's rows: every unit, one row each, grouped by category in
// catalogue order and each category's units in list order; a category's
// first row is its base unit. catalogue.cpp checks the rows when it is
// compiled and builds the categories from them.
#pragma once

#include "tramelo/catalogue.h"

#include <array>
#include <string_view>

namespace tramelo::unit_table {

// The helpers are named after the rule that the unit computes with. The base
// unit, and another name of it (dm^3, the litre), are identities: their rules
// give the number back unchanged. The base unit comes first in the common
// order.
constexpr Unit base(Category category, std::string_view name, std::string_view definition) {
    return {category, name, Rule::Identity, {}, {}, 0, definition};
}
constexpr Unit same(Category category, std::string_view name, std::size_t commonPlace,
                    std::string_view definition) {
    return {category, name, Rule::Identity, {}, {}, commonPlace, definition};
}
constexpr Unit scale(Category category, std::string_view name, std::string_view factor,
                     std::size_t commonPlace, std::string_view definition) {
    return {category, name, Rule::Scale, factor, {}, commonPlace, definition};
}
constexpr Unit affine(Category category, std::string_view name, std::string_view factor,
                      std::string_view offset, std::size_t commonPlace,
                      std::string_view definition) {
    return {category, name, Rule::Affine, factor, offset, commonPlace, definition};
}

using enum Category;

// Factors are the exact defining values of each unit, as decimal text; the
// rules use the extended value nearest to each. The common place orders the
// units most common first: metric first (the desktop is Czech), then the units
// met most in everyday use; dm^3, the litre under another name, last.
// clang-format off
inline constexpr std::array kUnits{
//  rule   category     name          factor, offset    common place, definition
    base(  Length,      "m",                               "metre, the base unit of length"),
    scale( Length,      "yd",         "0.9144",         4, "international yard (1959), exact"),
    scale( Length,      "ft",         "0.3048",         1, "international foot, exact"),
    scale( Length,      "in",         "0.0254",         2, "international inch, exact"),
    scale( Length,      "mile",       "1609.344",       3, "statute mile, 5280 ft, exact"),
    scale( Length,      "n mile",     "1852",           5, "international nautical mile, exact"),
    scale( Length,      "A",          "1e-10",          6, "ångström, exact"),
    scale( Length,      "versta",     "1066.8",         7, "verst, 500 sazhen of 2.1336 m, exact"),
    base(  Area,        "m^2",                             "square metre, the base unit of area"),
    scale( Area,        "ar",         "100",            2, "are, 100 m^2, exact"),
    scale( Area,        "ha",         "10000",          1, "hectare, 10 000 m^2, exact"),
    scale( Area,        "barn",       "1e-28",          5, "barn, 10^-28 m^2, exact"),
    scale( Area,        "yd^2",       "0.83612736",     4, "square yard, 0.9144^2 m^2, exact"),
    scale( Area,        "acre",       "4046.8564224",   3, "acre, 4840 yd^2, exact"),
    base(  Volume,      "l",                               "litre, the base unit of volume"),
    same(  Volume,      "dm^3",                         7, "cubic decimetre, the same as a litre"),
    scale( Volume,      "m^3",        "1000",           1, "cubic metre, 1000 l, exact"),
    scale( Volume,      "gal(UK)",    "4.54609",        3, "imperial gallon, exact"),
    scale( Volume,      "gal(US)",    "3.785411784",    2, "US gallon, 231 in^3, exact"),
    scale( Volume,      "pt(UK)",     "0.56826125",     4, "imperial pint, 1/8 gal(UK), exact"),
    scale( Volume,      "liq.pt(US)", "0.473176473",    5, "US liquid pint, 1/8 gal(US), exact"),
    scale( Volume,      "barrel(US)", "158.987294928",  6, "US oil barrel, 42 gal(US), exact"),
    base(  Mass,        "kg",                              "kilogram, the base unit of mass"),
    scale( Mass,        "lb",         "0.45359237",     1, "international pound, exact"),
    scale( Mass,        "grain",      "6.479891e-5",    3, "grain, 1/7000 lb, exact"),
    scale( Mass,        "oz",         "0.028349523125", 2, "avoirdupois ounce, 1/16 lb, exact"),
    base(  Temperature, "°C",                              "degree Celsius, the base unit"),
    affine(Temperature, "°F",         "1.8", "32",      1, "degree Fahrenheit, °F = °C × 1.8 + 32"),
    affine(Temperature, "K",          "1", "273.15",    2, "kelvin, K = °C + 273.15, exact"),
    base(  Speed,       "km/h",                            "kilometre per hour, the base unit"),
    scale( Speed,       "m/s",        "3.6",            2, "metre per second, 3.6 km/h, exact"),
    scale( Speed,       "mph",        "1.609344",       1, "mile per hour, 1.609344 km/h, exact"),
};
// clang-format on

} // namespace tramelo::unit_table
