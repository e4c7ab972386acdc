// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/catalogue.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace tramelo {
namespace {

// A number of the extended format (64-bit significand, rounding to nearest)
// computed by GNU MPFR: arithmetic and decimal constants that do not come
// from the compiler's long double, to check the rules against.
class Extended {
public:
    explicit Extended(long double value) {
        mpfr_init2(value_, kPrecision);
        mpfr_set_ld(value_, value, MPFR_RNDN);
    }
    // The exact decimal, rounded once to the format.
    explicit Extended(const char* decimal) {
        mpfr_init2(value_, kPrecision);
        mpfr_set_str(value_, decimal, 10, MPFR_RNDN);
    }
    ~Extended() { mpfr_clear(value_); }
    Extended(const Extended&) = delete;
    Extended& operator=(const Extended&) = delete;
    Extended(Extended&&) = delete;
    Extended& operator=(Extended&&) = delete;

    [[nodiscard]] long double get() const { return mpfr_get_ld(value_, MPFR_RNDN); }

    // One operation, rounded once; the result is exact as a long double.
    friend long double operator+(const Extended& a, const Extended& b) {
        return apply(mpfr_add, a, b);
    }
    friend long double operator-(const Extended& a, const Extended& b) {
        return apply(mpfr_sub, a, b);
    }
    friend long double operator*(const Extended& a, const Extended& b) {
        return apply(mpfr_mul, a, b);
    }
    friend long double operator/(const Extended& a, const Extended& b) {
        return apply(mpfr_div, a, b);
    }

private:
    static constexpr mpfr_prec_t kPrecision = 64;
    using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

    static long double apply(Operation operation, const Extended& a, const Extended& b) {
        Extended result(0.0L);
        operation(result.value_, a.value_, b.value_, MPFR_RNDN);
        return result.get();
    }

    mpfr_t value_;
};

std::vector<std::string> unitNames(Category category) {
    std::vector<std::string> names;
    for (const Unit& unit : categoryInfo(category).units) {
        names.emplace_back(unit.name);
    }
    return names;
}

std::vector<std::string> commonNames(Category category) {
    const CategoryInfo& info = categoryInfo(category);
    std::vector<std::string> names;
    for (const std::size_t position : info.commonOrder) {
        names.emplace_back(info.units[position].name);
    }
    return names;
}

TEST(Catalogue, CategoriesInMenuOrder) {
    const std::vector<std::string> captions{"Délka",    "Obsah",   "Objem",
                                            "Hmotnost", "Teplota", "Rychlost"};
    ASSERT_EQ(categories().size(), captions.size());
    for (std::size_t i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(categories()[i].caption, captions[i]);
        EXPECT_EQ(static_cast<std::size_t>(categories()[i].id), i);
        EXPECT_EQ(&categoryInfo(categories()[i].id), &categories()[i]);
    }
}

// Each category's units as the lists show them, and most common first (the
// build checks that the second names every unit of the first once).
TEST(Catalogue, UnitsInListOrderAndMostCommonFirst) {
    struct Orders {
        Category category;
        std::vector<std::string> list;
        std::vector<std::string> common;
    };
    const std::vector<Orders> table{
        {Category::Length,
         {"m", "yd", "ft", "in", "mile", "n mile", "A", "versta"},
         {"m", "ft", "in", "mile", "yd", "n mile", "A", "versta"}},
        {Category::Area,
         {"m^2", "ar", "ha", "barn", "yd^2", "acre"},
         {"m^2", "ha", "ar", "acre", "yd^2", "barn"}},
        {Category::Volume,
         {"l", "dm^3", "m^3", "gal(UK)", "gal(US)", "pt(UK)", "liq.pt(US)", "barrel(US)"},
         {"l", "m^3", "gal(US)", "gal(UK)", "pt(UK)", "liq.pt(US)", "barrel(US)", "dm^3"}},
        {Category::Mass, {"kg", "lb", "grain", "oz"}, {"kg", "lb", "oz", "grain"}},
        {Category::Temperature, {"°C", "°F", "K"}, {"°C", "°F", "K"}},
        {Category::Speed, {"km/h", "m/s", "mph"}, {"km/h", "mph", "m/s"}},
    };
    for (const Orders& row : table) {
        const std::string_view key = categoryInfo(row.category).key;
        EXPECT_EQ(unitNames(row.category), row.list) << key;
        EXPECT_EQ(commonNames(row.category), row.common) << key;
    }
}

TEST(Catalogue, ThirtyTwoDistinctNamesAndBaseUnitsFirst) {
    std::set<std::string> all;
    std::size_t count = 0;
    for (const CategoryInfo& info : categories()) {
        EXPECT_EQ(info.units.front().rule, Rule::Identity) << info.key;
        for (const Unit& unit : info.units) {
            all.emplace(unit.name);
            ++count;
        }
    }
    EXPECT_EQ(count, 32U);
    EXPECT_EQ(all.size(), 32U);
    EXPECT_EQ(all.count("[vyberte]"), 0U);
}

TEST(Catalogue, LookUpIsExactAndPerCategory) {
    struct Case {
        Category category;
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {Category::Length, "m", true},       {Category::Length, "n mile", true},
        {Category::Length, "M", false},      {Category::Length, " m", false},
        {Category::Length, "m ", false},     {Category::Length, "n  mile", false},
        {Category::Length, "m^2", false},    {Category::Length, "[vyberte]", false},
        {Category::Length, "", false},       {Category::Temperature, "°C", true},
        {Category::Temperature, "C", false}, {Category::Temperature, "k", false},
        {Category::Volume, "dm^3", true},    {Category::Mass, "Kg", false},
    };
    for (const Case& c : cases) {
        const Unit* unit = findUnit(c.category, c.text);
        EXPECT_EQ(unit != nullptr, c.found) << '"' << c.text << '"';
        if (unit != nullptr) {
            EXPECT_EQ(unit->name, c.text);
        }
    }
}

TEST(Catalogue, FindsCategoryByKeyOrCaption) {
    EXPECT_EQ(findCategory("length"), Category::Length);
    EXPECT_EQ(findCategory("Teplota"), Category::Temperature);
    EXPECT_EQ(findCategory("speed"), Category::Speed);
    EXPECT_EQ(findCategory("Length"), std::nullopt);
    EXPECT_EQ(findCategory("teplota"), std::nullopt);
    EXPECT_EQ(findCategory(""), std::nullopt);
}

TEST(Catalogue, IdentityRulesKeepEveryBit) {
    const long double values[] = {0.0L, -0.0L, 1.0L / 3.0L, 1e-4940L, -1.1e4932L};
    for (Category category : {Category::Length, Category::Volume}) {
        const Unit& baseUnit = categoryInfo(category).units.front();
        for (long double v : values) {
            EXPECT_EQ(toBase(baseUnit, v), v);
            EXPECT_EQ(fromBase(baseUnit, v), v);
            EXPECT_EQ(std::signbit(toBase(baseUnit, v)), std::signbit(v));
        }
    }
    const Unit* litreAgain = findUnit(Category::Volume, "dm^3");
    ASSERT_NE(litreAgain, nullptr);
    EXPECT_EQ(toBase(*litreAgain, 1.0L / 3.0L), 1.0L / 3.0L);
}

TEST(Catalogue, FromBaseIsATrueDivision) {
    // Dividing by 0.3048 and multiplying by its reciprocal differ in the last
    // bit for some inputs; the rule must be the division.
    const Unit* foot = findUnit(Category::Length, "ft");
    ASSERT_NE(foot, nullptr);
    const Extended footInMetres("0.3048");
    for (int i = 1; i < 2000; ++i) {
        const long double b = static_cast<long double>(i) / 7.0L;
        EXPECT_EQ(fromBase(*foot, b), Extended(b) / footInMetres) << i << "/7";
    }
}

TEST(Catalogue, TemperatureRulesApplyTheOffsetInTheRightOrder) {
    const Unit* fahrenheit = findUnit(Category::Temperature, "°F");
    const Unit* kelvin = findUnit(Category::Temperature, "K");
    ASSERT_NE(fahrenheit, nullptr);
    ASSERT_NE(kelvin, nullptr);
    EXPECT_EQ(toBase(*fahrenheit, 212.0L), 100.0L);
    // °C = (°F - 32) / 1.8 and °F = °C × 1.8 + 32, one rounding per step.
    const Extended ratio("1.8");
    const Extended offset("32");
    EXPECT_EQ(toBase(*fahrenheit, 50.0L), Extended(Extended("50") - offset) / ratio);
    EXPECT_EQ(fromBase(*fahrenheit, 37.0L), Extended(Extended("37") * ratio) + offset);
    EXPECT_EQ(toBase(*kelvin, 0.0L), Extended("-273.15").get());
    EXPECT_EQ(fromBase(*kelvin, 0.0L), Extended("273.15").get());
    EXPECT_EQ(fromBase(*kelvin, -273.15L), 0.0L);
}

} // namespace
} // namespace tramelo
