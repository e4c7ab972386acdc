// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's rows: every unit, one row each, grouped by category in
// catalogue order and each category's units in list order; a category's
// first row is its base unit. Then each category's common order, by key.
// catalogue.cpp checks both tables when it is compiled and builds the
// categories from them.
//
// A unit's key is its identity outside the catalogue (the search provider's
// result ids, the fuzz targets' vocabularies): plain ASCII, fixed once when
// the unit is added and never changed afterwards, not even when its name is.
// A new unit's key is made from its name: letters and digits as they are,
// "°" written "deg", "^" left out, any other run of characters one "-", none
// at either end ("n mile" n-mile, "m^2" m2, "liq.pt(US)" liq-pt-US, "°C" degC,
// "km/h" km-h). Keys begin with a letter and differ from one another across
// the whole catalogue, as the build checks.
#pragma once

#include "tramelo/catalogue.h"

#include <array>
#include <string_view>

namespace tramelo::unit_table {

// The helpers are named after the rule that the unit computes with. The base
// unit, and another name of it (dm^3, the litre), are identities: their rules
// give the number back unchanged.
constexpr Unit base(Category category, std::string_view key, std::string_view name,
                    std::string_view definition) {
    return {category, key, name, Rule::Identity, {}, {}, definition};
}
constexpr Unit same(Category category, std::string_view key, std::string_view name,
                    std::string_view definition) {
    return {category, key, name, Rule::Identity, {}, {}, definition};
}
constexpr Unit scale(Category category, std::string_view key, std::string_view name,
                     std::string_view factor, std::string_view definition) {
    return {category, key, name, Rule::Scale, factor, {}, definition};
}
constexpr Unit affine(Category category, std::string_view key, std::string_view name,
                      std::string_view factor, std::string_view offset,
                      std::string_view definition) {
    return {category, key, name, Rule::Affine, factor, offset, definition};
}

using enum Category;

// Factors are the exact defining values of each unit, as decimal text; the
// rules use the extended value nearest to each.
// clang-format off
inline constexpr std::array kUnits{
//  rule   category     key          name          factor, offset    definition
    base(  Length,      "m",         "m",                               "metre, the base unit of length"),
    scale( Length,      "yd",        "yd",         "0.9144",         "international yard (1959), exact"),
    scale( Length,      "ft",        "ft",         "0.3048",         "international foot, exact"),
    scale( Length,      "in",        "in",         "0.0254",         "international inch, exact"),
    scale( Length,      "mile",      "mile",       "1609.344",       "statute mile, 5280 ft, exact"),
    scale( Length,      "n-mile",    "n mile",     "1852",           "international nautical mile, exact"),
    scale( Length,      "A",         "A",          "1e-10",          "ångström, exact"),
    scale( Length,      "versta",    "versta",     "1066.8",         "verst, 500 sazhen of 2.1336 m, exact"),
    base(  Area,        "m2",        "m^2",                             "square metre, the base unit of area"),
    scale( Area,        "ar",        "ar",         "100",            "are, 100 m^2, exact"),
    scale( Area,        "ha",        "ha",         "10000",          "hectare, 10 000 m^2, exact"),
    scale( Area,        "barn",      "barn",       "1e-28",          "barn, 10^-28 m^2, exact"),
    scale( Area,        "yd2",       "yd^2",       "0.83612736",     "square yard, 0.9144^2 m^2, exact"),
    scale( Area,        "acre",      "acre",       "4046.8564224",   "acre, 4840 yd^2, exact"),
    base(  Volume,      "l",         "l",                               "litre, the base unit of volume"),
    same(  Volume,      "dm3",       "dm^3",                            "cubic decimetre, the same as a litre"),
    scale( Volume,      "m3",        "m^3",        "1000",           "cubic metre, 1000 l, exact"),
    scale( Volume,      "gal-UK",    "gal(UK)",    "4.54609",        "imperial gallon, exact"),
    scale( Volume,      "gal-US",    "gal(US)",    "3.785411784",    "US gallon, 231 in^3, exact"),
    scale( Volume,      "pt-UK",     "pt(UK)",     "0.56826125",     "imperial pint, 1/8 gal(UK), exact"),
    scale( Volume,      "liq-pt-US", "liq.pt(US)", "0.473176473",    "US liquid pint, 1/8 gal(US), exact"),
    scale( Volume,      "barrel-US", "barrel(US)", "158.987294928",  "US oil barrel, 42 gal(US), exact"),
    base(  Mass,        "kg",        "kg",                              "kilogram, the base unit of mass"),
    scale( Mass,        "lb",        "lb",         "0.45359237",     "international pound, exact"),
    scale( Mass,        "grain",     "grain",      "6.479891e-5",    "grain, 1/7000 lb, exact"),
    scale( Mass,        "oz",        "oz",         "0.028349523125", "avoirdupois ounce, 1/16 lb, exact"),
    base(  Temperature, "degC",      "°C",                              "degree Celsius, the base unit"),
    affine(Temperature, "degF",      "°F",         "1.8", "32",      "degree Fahrenheit, °F = °C × 1.8 + 32"),
    affine(Temperature, "K",         "K",          "1", "273.15",    "kelvin, K = °C + 273.15, exact"),
    base(  Speed,       "km-h",      "km/h",                            "kilometre per hour, the base unit"),
    scale( Speed,       "m-s",       "m/s",        "3.6",            "metre per second, 3.6 km/h, exact"),
    scale( Speed,       "mph",       "mph",        "1.609344",       "mile per hour, 1.609344 km/h, exact"),
};
// clang-format on

// Each category's common order: the keys of its units, most common first,
// blank between them. Metric first (the desktop is Czech), then the units met
// most in everyday use; dm^3, the litre under another name, last. A unit that
// its category's list leaves out comes after the listed ones, in list order.
struct CommonOrder {
    Category category;
    std::string_view keys;
};

inline constexpr std::array kCommonOrders{
    CommonOrder{Length, "m ft in mile yd n-mile A versta"},
    CommonOrder{Area, "m2 ha ar acre yd2 barn"},
    CommonOrder{Volume, "l m3 gal-US gal-UK pt-UK liq-pt-US barrel-US dm3"},
    CommonOrder{Mass, "kg lb oz grain"},
    CommonOrder{Temperature, "degC degF K"},
    CommonOrder{Speed, "km-h mph m-s"},
};

} // namespace tramelo::unit_table
