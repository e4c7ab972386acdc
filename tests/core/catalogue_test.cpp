// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpfr_reference.h"
#include "tramelo/catalogue.h"
#include "tramelo/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tramelo {
namespace {

// A number of the extended format (64-bit significand, rounding to nearest)
// computed by GNU MPFR: arithmetic and decimal constants that do not come
// from the core's Extended, to check the rules against.
class Reference {
public:
    // Both constructors are explicit, so a test has to name Reference on both sides of an
    // operation that MPFR is to compute.
    explicit Reference(Extended value) { number_.set(value); }
    // The exact decimal, rounded once to the format.
    explicit Reference(const char* decimal) { number_.read(decimal); }

    [[nodiscard]] Extended get() const { return number_.asExtended(); }

    // One operation, rounded once.
    friend Extended operator+(const Reference& a, const Reference& b) {
        // The operators return Extended, not Reference. A result that goes into a further
        // operation has to be wrapped again, which keeps the rounding after each step visible in
        // the test.
        return apply(mpfr_add, a, b);
    }
    friend Extended operator-(const Reference& a, const Reference& b) {
        return apply(mpfr_sub, a, b);
    }
    friend Extended operator*(const Reference& a, const Reference& b) {
        return apply(mpfr_mul, a, b);
    }
    friend Extended operator/(const Reference& a, const Reference& b) {
        return apply(mpfr_div, a, b);
    }

private:
    using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

    // MPFR rounds to the precision of its destination, so the fresh 64-bit result is what makes
    // this a single rounding to the extended format. The lambda passes on MPFR's ternary value,
    // which tells the direction of that rounding.
    static Extended apply(Operation operation, const Reference& a, const Reference& b) {
        reference::Number result = reference::Number::extended();
        result.compute(
            [&](mpfr_ptr r) { return operation(r, a.number_.get(), b.number_.get(), MPFR_RNDN); });
        return result.asExtended();
    }

    // Initialised here so that the number already has the extended format when a constructor body
    // sets or reads it.
    reference::Number number_ = reference::Number::extended();
};

// Names in list order, copied into strings so that a whole category compares with an expected
// vector at once.
std::vector<std::string> unitNames(Category category) {
    std::vector<std::string> names;
    for (const Unit& unit : categoryInfo(category).units) {
        names.emplace_back(unit.name);
    }
    return names;
}

// commonOrder holds positions in units, not names. For Mass the list is kg, lb, grain, oz and the
// common order kg, lb, oz, grain, so the positions are 0, 1, 3, 2.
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
    // The loop indexes both sequences with one counter, so their sizes must agree first.
    ASSERT_EQ(categories().size(), captions.size());
    for (std::size_t i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(categories()[i].caption, captions[i]);
        // An enumerator's number is its position in categories(), so inserting a category in the
        // middle changes the numbers of those after it.
        EXPECT_EQ(static_cast<std::size_t>(categories()[i].id), i);
        // Compares addresses: categoryInfo must give the entry itself, not an equal copy.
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
    // Both columns of a row hold the same names and differ in order alone. A new unit has to be
    // entered in both.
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

// The set drops duplicates while count does not, so both reaching 32 (8 + 6 + 8 + 4 + 3 + 3)
// proves the names distinct across categories, not just within one.
TEST(Catalogue, ThirtyTwoDistinctNamesAndBaseUnitsFirst) {
    std::set<std::string> all;
    std::size_t count = 0;
    for (const CategoryInfo& info : categories()) {
        // The first unit of a category is its base unit, and other tests take it with
        // units.front(). Identity alone does not mark the base unit: dm^3 has that rule too, next
        // to l.
        EXPECT_EQ(info.units.front().rule, Rule::Identity) << info.key;
        for (const Unit& unit : info.units) {
            all.emplace(unit.name);
            ++count;
        }
    }
    EXPECT_EQ(count, 32U);
    EXPECT_EQ(all.size(), 32U);
    // The placeholder must not be a unit's name, or a list with nothing chosen would count as a
    // choice.
    EXPECT_EQ(all.count("[vyberte]"), 0U);
}

TEST(Catalogue, LookUpIsExactAndPerCategory) {
    struct Case {
        Category category;
        const char* text;
        bool found;
    };
    // The misses differ from a real name by case, by a blank before, after or doubled inside, or
    // by category: m^2 is a unit, but of Area. No trimming or case folding may creep into the
    // look-up.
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
        // A miss gives a null pointer, so the name is compared for hits alone.
        if (unit != nullptr) {
            EXPECT_EQ(unit->name, c.text);
        }
    }
}

// The keys are the units' identities in the search provider's result ids and
// the fuzz seeds: these must never change, whatever is added around them.
TEST(Catalogue, KeysNameTheirUnitsForGood) {
    // A key avoids the blanks, carets, parentheses, slashes and degree signs of the names: n mile
    // becomes n-mile and m^2 becomes m2. The look-up takes no category, so a key has to be unique
    // in the whole catalogue. A new unit needs a new row here; the existing rows stay as they are.
    const std::pair<const char*, const char*> keys[] = {
        {"m", "m"},
        {"yd", "yd"},
        {"ft", "ft"},
        {"in", "in"},
        {"mile", "mile"},
        {"n-mile", "n mile"},
        {"A", "A"},
        {"versta", "versta"},
        {"m2", "m^2"},
        {"ar", "ar"},
        {"ha", "ha"},
        {"barn", "barn"},
        {"yd2", "yd^2"},
        {"acre", "acre"},
        {"l", "l"},
        {"dm3", "dm^3"},
        {"m3", "m^3"},
        {"gal-UK", "gal(UK)"},
        {"gal-US", "gal(US)"},
        {"pt-UK", "pt(UK)"},
        {"liq-pt-US", "liq.pt(US)"},
        {"barrel-US", "barrel(US)"},
        {"kg", "kg"},
        {"lb", "lb"},
        {"grain", "grain"},
        {"oz", "oz"},
        {"degC", "°C"},
        {"degF", "°F"},
        {"K", "K"},
        {"km-h", "km/h"},
        {"m-s", "m/s"},
        {"mph", "mph"},
    };
    for (const auto& [key, name] : keys) {
        const Unit* unit = findUnitByKey(key);
        // Ends the test on a missing key, before the pointer is used.
        ASSERT_NE(unit, nullptr) << key;
        EXPECT_EQ(unit->name, name) << key;
        EXPECT_EQ(unit->key, key);
    }
    // Exact keys only: not a name, not another case, no blanks.
    for (const char* text : {"", "n mile", "N-MILE", "mile ", "degc", "°C", "m^2", "[vyberte]"}) {
        EXPECT_EQ(findUnitByKey(text), nullptr) << '"' << text << '"';
    }
}

// Keys are lower-case English and captions Czech with a capital. Either is accepted in its exact
// spelling, so Length and teplota both give nullopt.
TEST(Catalogue, FindsCategoryByKeyOrCaption) {
    EXPECT_EQ(findCategory("length"), Category::Length);
    EXPECT_EQ(findCategory("Teplota"), Category::Temperature);
    EXPECT_EQ(findCategory("speed"), Category::Speed);
    EXPECT_EQ(findCategory("Length"), std::nullopt);
    EXPECT_EQ(findCategory("teplota"), std::nullopt);
    EXPECT_EQ(findCategory(""), std::nullopt);
}

TEST(Catalogue, IdentityRulesKeepEveryBit) {
    const Extended third = Extended(1.0) / Extended(3.0);
    // These values show up a detour: through double, 1/3 would lose its low bits and 1e-4940 would
    // become zero, while -1.1e4932 lies close to the end of the extended range. The two zeros
    // differ in sign alone, which is why bits are compared.
    const Extended values[] = {Extended(), -Extended(), third, reference::nearest("1e-4940"),
                               reference::nearest("-1.1e4932")};
    for (Category category : {Category::Length, Category::Volume}) {
        const Unit& baseUnit = categoryInfo(category).units.front();
        for (const Extended v : values) {
            EXPECT_EQ(toBase(baseUnit, v).bits(), v.bits());
            EXPECT_EQ(fromBase(baseUnit, v).bits(), v.bits());
        }
    }
    // dm^3 is not the first unit of Volume but equals the litre, so it must keep the bits as well.
    const Unit* litreAgain = findUnit(Category::Volume, "dm^3");
    ASSERT_NE(litreAgain, nullptr);
    EXPECT_EQ(toBase(*litreAgain, third).bits(), third.bits());
}

// Each constant is the extended value nearest to the decimal in the unit's
// row, rounded by MPFR here: x × factor with x = 1 is the factor itself.
TEST(Catalogue, ConstantsAreTheExtendedValuesNearestTheirDecimals) {
    for (const Unit& unit : allUnits()) {
        SCOPED_TRACE(std::string(unit.name));
        switch (unit.rule) {
        case Rule::Identity:
            // A unit without arithmetic must not carry a constant that no rule would apply.
            EXPECT_TRUE(unit.factor.empty() && unit.offset.empty());
            break;
        case Rule::Scale:
            // Multiplying by one is exact, so what comes back is the stored factor, without a
            // second rounding that could hide a wrong last bit.
            EXPECT_EQ(toBase(unit, Extended(1.0)), reference::nearest(std::string(unit.factor)));
            break;
        case Rule::Affine:
            // b × factor + offset at b = 0 is the offset, at b = 1 factor + offset.
            EXPECT_EQ(fromBase(unit, Extended()), reference::nearest(std::string(unit.offset)));
            // At b = 1 the product is exact, leaving one rounding, that of the sum. The reference
            // adds the two rounded constants in the same way; for °F that is 1.8 + 32 = 33.8.
            EXPECT_EQ(fromBase(unit, Extended(1.0)),
                      Reference(std::string(unit.factor).c_str()) +
                          Reference(std::string(unit.offset).c_str()));
            break;
        }
    }
}

TEST(Catalogue, EveryUnitOnceInCatalogueOrderWithADefinition) {
    // Collects pointers, so the comparison at the end requires allUnits() to walk the very objects
    // that categories() holds, in the same order, with none left out or repeated.
    std::vector<const Unit*> expected;
    for (const CategoryInfo& info : categories()) {
        for (const Unit& unit : info.units) {
            // A unit's own category field must agree with the category that lists it.
            EXPECT_EQ(unit.category, info.id) << unit.name;
            expected.push_back(&unit);
        }
    }
    std::vector<const Unit*> all;
    for (const Unit& unit : allUnits()) {
        all.push_back(&unit);
        EXPECT_FALSE(unit.definition.empty()) << unit.name;
    }
    EXPECT_EQ(all, expected);
}

TEST(Catalogue, FromBaseIsATrueDivision) {
    // Dividing by 0.3048 and multiplying by its reciprocal differ in the last
    // bit for some inputs; the rule must be the division.
    const Unit* foot = findUnit(Category::Length, "ft");
    ASSERT_NE(foot, nullptr);
    const Reference footInMetres("0.3048");
    // Sevenths have endless binary expansions unless i is a multiple of 7, so most inputs fill the
    // whole significand, where a division and a multiplication by the reciprocal can part.
    for (int i = 1; i < 2000; ++i) {
        // The same b goes to the core and to MPFR, so the rounding of this quotient does not
        // affect the comparison.
        const Extended b = Extended(static_cast<double>(i)) / Extended(7.0);
        EXPECT_EQ(fromBase(*foot, b), Reference(b) / footInMetres) << i << "/7";
    }
}

TEST(Catalogue, TemperatureRulesApplyTheOffsetInTheRightOrder) {
    const Unit* fahrenheit = findUnit(Category::Temperature, "°F");
    const Unit* kelvin = findUnit(Category::Temperature, "K");
    ASSERT_NE(fahrenheit, nullptr);
    ASSERT_NE(kelvin, nullptr);
    // (212 - 32) / 1.8 = 100. With the steps swapped it would be 212 / 1.8 - 32, about 85.8.
    EXPECT_EQ(toBase(*fahrenheit, Extended(212.0)), Extended(100.0));
    // °C = (°F - 32) / 1.8 and °F = °C × 1.8 + 32, one rounding per step.
    const Reference ratio("1.8");
    const Reference offset("32");
    // Wrapping the difference in a Reference rounds it before the division, as the rule does: 50 -
    // 32 = 18, then 18 / 1.8 = 10.
    EXPECT_EQ(toBase(*fahrenheit, Extended(50.0)), Reference(Reference("50") - offset) / ratio);
    // The way back multiplies first: 37 × 1.8 = 66.6, then + 32 = 98.6.
    EXPECT_EQ(fromBase(*fahrenheit, Extended(37.0)), Reference(Reference("37") * ratio) + offset);
    // Kelvin differs from the base unit by the offset, subtracted on the way to °C and added on
    // the way back.
    EXPECT_EQ(toBase(*kelvin, Extended()), Reference("-273.15").get());
    EXPECT_EQ(fromBase(*kelvin, Extended()), Reference("273.15").get());
    // The offset and this input are the same rounded decimal with opposite signs, so they cancel
    // to exactly zero.
    EXPECT_EQ(fromBase(*kelvin, Reference("-273.15").get()), Extended());
}

} // namespace
} // namespace tramelo
