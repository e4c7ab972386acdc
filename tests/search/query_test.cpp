// SPDX-License-Identifier: GPL-3.0-or-later
// The search provider's reading of queries and its answers, without a bus.
#include "query.h"

#include "tramelo/catalogue.h"
#include "tramelo/convert_command.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tramelo::search {
namespace {

// The separator passed to a call governs both how the number is read and how the result is
// written: "1,5 m" reads only with kComma, and kPoint gives "0.86897624190" where kComma would put
// a comma.
const DecimalSeparator kPoint = DecimalSeparator::fromText(".");
const DecimalSeparator kComma = DecimalSeparator::fromText(",");

// The readings of a query, each as "source>target", or "source" alone, "|"
// between them.
std::string describe(const std::vector<Reading>& readings) {
    // Stays empty when there is no reading, which is why the rows expecting nothing compare
    // against "".
    std::string text;
    for (const Reading& reading : readings) {
        if (!text.empty()) {
            text += '|';
        }
        // The number is copied as the reading holds it, so "1e3", "+.5" and "5." must come back
        // spelled as typed, not normalised.
        text += reading.number;
        text += ' ';
        text += reading.source.unit->name;
        // A reading without a target has an unset reference, so this test must come before its
        // unit is dereferenced. "1 in" then gives "1 in", and "1 in in" gives "1 in>in".
        if (reading.target) {
            text += '>';
            text += reading.target.unit->name;
        }
    }
    return text;
}

// Rows are written as aggregates in field order. The default on the last field lets rows that use
// the decimal point leave it out.
struct QueryCase {
    const char* name;
    const char* query;
    const char* readings; // as describe() writes them; "" for none
    bool comma = false;   // read with the decimal comma
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QueryCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const QueryCase& c, std::ostream* out) {
    *out << '"' << c.query << '"';
}

class ReadQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(ReadQuery, FindsExactlyTheseReadings) {
    const QueryCase& c = GetParam();
    // describe() returns a std::string, so this compares text and not pointers. An extra reading
    // fails as surely as a missing one, because it would add a "|" part.
    EXPECT_EQ(describe(readQuery(c.query, c.comma ? kComma : kPoint)), c.readings) << c.query;
}

// The array size is deduced, so rows can be added freely. The "in" rows pin down how the word is
// shared between connector and unit: in "1 in in in" the middle one connects, while in "1 m in"
// the only one must be the target, since a connector with nothing after it gives no reading, as "1
// m to" shows.
const auto kQueries = std::to_array<QueryCase>({
    // Exact names, with blanks and marks.
    {"mile_to_n_mile", "1 mile to n mile", "1 mile>n mile"},
    {"n_mile_source", "2 n mile to mile", "2 n mile>mile"},
    {"n_mile_alone", "3 n mile", "3 n mile"},
    {"square_metres", "5 m^2 to yd^2", "5 m^2>yd^2"},
    {"gallons", "1 gal(UK) v gal(US)", "1 gal(UK)>gal(US)"},
    {"pints", "1 liq.pt(US) = pt(UK)", "1 liq.pt(US)>pt(UK)"},
    {"barrel", "1 barrel(US) -> l", "1 barrel(US)>l"},
    {"degrees", "100 °C to °F", "100 °C>°F"},
    {"speed", "-5 km/h do mph", "-5 km/h>mph"},
    {"no_connector", "1 ft in", "1 ft>in"},
    // Every connector.
    {"connector_to", "1 m to ft", "1 m>ft"},
    {"connector_as", "1 m as ft", "1 m>ft"},
    {"connector_na", "1 m na ft", "1 m>ft"},
    {"connector_v", "1 m v ft", "1 m>ft"},
    {"connector_do", "1 m do ft", "1 m>ft"},
    {"connector_gt", "1 m > ft", "1 m>ft"},
    {"connector_arrow", "1 m -> ft", "1 m>ft"},
    {"connector_unicode_arrow", "1 m → ft", "1 m>ft"},
    {"connector_equals", "1 m = ft", "1 m>ft"},
    {"connector_upper_case", "1 m TO ft", "1 m>ft"},
    // "in" is the inch too.
    {"metres_in_inches", "1 m in in", "1 m>in"},
    {"inches_in_metres", "1 in in m", "1 in>m"},
    {"metres_inches_no_connector", "1 m in", "1 m>in"},
    {"inches_to_inches", "1 in in", "1 in>in"},
    {"inches_alone", "1 in", "1 in"},
    {"three_ins", "1 in in in", "1 in>in"},
    // Case, where it names one unit only; the temperatures without "°".
    {"upper_case_unit", "1 MILE to N MILE", "1 mile>n mile"},
    {"mixed_case_marks", "1 GAL(uk) to L", "1 gal(UK)>l"},
    {"angstrom_lower", "1 a to m", "1 A>m"},
    {"celsius_bare", "100 C to F", "100 °C>°F"},
    {"celsius_bare_lower", "100 c to f", "100 °C>°F"},
    {"celsius_degree_lower", "100 °c to k", "100 °C>K"},
    // Blanks anywhere.
    {"extra_blanks", "  1\tmile  to \n n   mile ", "1 mile>n mile"},
    // Numbers as the reader takes them.
    {"exponent", "1e3 m to ft", "1e3 m>ft"},
    {"signed_fraction", "+.5 ft to in", "+.5 ft>in"},
    {"comma_reads_with_comma", "1,5 m to ft", "1,5 m>ft", true},
    {"point_not_with_comma", "1.5 m to ft", "", true},
    {"comma_not_with_point", "1,5 m to ft", ""},
    {"digit_after_point", ".5 m to ft", ".5 m>ft"},
    {"digit_before_point", "5. m to ft", "5. m>ft"},
    {"digit_before_comma", "-5, m", "-5, m", true},
    // The reader takes these as zero, as the window's box does; a query
    // needs a digit ahead of the exponent.
    {"point_alone", ". m to ft", ""},
    {"point_alone_no_target", ". m", ""},
    {"comma_alone", ", m to ft", "", true},
    {"signed_point", "-. m to ft", ""},
    {"point_exponent", ".e5 m to ft", ""},
    {"signed_point_exponent", "+.E-3 mile", ""},
    {"comma_exponent", ",e5 m", "", true},
    // Nothing.
    {"empty", "", ""},
    {"blanks", "   ", ""},
    {"number_alone", "1", ""},
    {"unit_alone", "mile", ""},
    {"word_first", "mile 1 to m", ""},
    {"two_categories", "1 m to kg", ""},
    {"unknown_unit", "1 furlong to m", ""},
    {"unknown_target", "1 m to furlong", ""},
    {"connector_without_target", "1 m to", ""},
    {"two_connectors", "1 m to to ft", ""},
    {"two_numbers", "1 2 m to ft", ""},
    {"number_glued_to_unit", "1m to ft", ""},
    {"degree_sign_alone", "1 ° to F", ""},
    {"half_a_name", "1 n to m", ""},
    {"too_many_words", "1 n mile to n mile n", ""},
    {"not_a_number", "abc m to ft", ""},
    {"placeholder", "1 [vyberte] to m", ""},
    {"category_name", "1 length to m", ""},
});

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores; GoogleTest refuses to register others.
INSTANTIATE_TEST_SUITE_P(Queries, ReadQuery, ::testing::ValuesIn(kQueries),
                         [](const auto& row) { return std::string(row.param.name); });

// Every unit name of the catalogue reads back as its own unit, with either
// separator, as source and as target.
TEST(ReadQueryCatalogue, EveryUnitNameReadsAsItself) {
    // Each ordered pair within a category is tried, a unit with itself included, so n units make n
    // * n queries. References matter here, because the checks below compare addresses within the
    // catalogue.
    for (const CategoryInfo& category : categories()) {
        for (const Unit& source : category.units) {
            for (const Unit& target : category.units) {
                const std::string query =
                    "2,5 " + std::string(source.name) + " to " + std::string(target.name);
                const std::vector<Reading> readings = readQuery(query, kComma);
                // Exactly one reading also shows that the pair of names is not ambiguous. The
                // assertion ends the test before readings[0] could index an empty vector.
                ASSERT_EQ(readings.size(), 1U) << query;
                EXPECT_EQ(readings[0].source.unit, &source) << query;
                EXPECT_EQ(readings[0].target.unit, &target) << query;
                EXPECT_EQ(readings[0].source.category, &category) << query;
            }
        }
    }
}

TEST(UnitForKey, EveryKeyNamesItsUnit) {
    for (const CategoryInfo& category : categories()) {
        for (const Unit& unit : category.units) {
            const UnitRef ref = unitForKey(unit.key);
            EXPECT_EQ(ref.unit, &unit) << unit.key;
            EXPECT_EQ(ref.category, &category) << unit.key;
            EXPECT_EQ(unitForQueryText(unit.name), ref) << unit.name;
        }
    }
    for (const char* text : {"", "n mile", "4", "mile:", "MILE"}) {
        EXPECT_FALSE(unitForKey(text)) << '"' << text << '"';
    }
}

TEST(UnitForQueryText, TextsThatNameNoUnit) {
    // The lookup wants the blanks already tidied: "n  mile" with two blanks fails here, although
    // readQuery() accepts such a spelling inside a query.
    for (const char* text : {"", " m", "m ", "n  mile", "°", "°K", "CC", "mi", "[vyberte]"}) {
        EXPECT_FALSE(unitForQueryText(text)) << '"' << text << '"';
    }
}

// The result text of the window's convert command, blank trimmed.
std::string windowText(Category category, std::string_view input, std::string_view source,
                       std::string_view target, DecimalSeparator separator) {
    ConvertCommand command;
    std::string text = command.run({category, input, source, target, separator}).text;
    // For a text of blanks only, the search returns npos and this erases everything. In the next
    // line npos + 1 wraps to 0, which is a valid position even in an empty string.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The target unit's name: what follows the value in the answer's name.
std::string targetOf(const Answer& answer) {
    // In "1 mile = 0.86897624190 n mile" the " = " is at 6, the value starts at 9 and is 13 long,
    // and one more blank puts the unit at 23. Going by the value's length is needed because both
    // values ("- 273,15000000000") and unit names ("n mile") can contain blanks. The name must
    // contain " = ".
    return answer.name.substr(answer.name.find(" = ") + 3 + answer.value.size() + 1);
}

TEST(AnswerQuery, OneConversionAsTheWindowWritesIt) {
    const std::vector<Answer> answers = answerQuery("1 mile to n mile", kPoint);
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0].name, "1 mile = 0.86897624190 n mile");
    EXPECT_EQ(answers[0].value, "0.86897624190");
    EXPECT_EQ(answers[0].description, "Délka");
    EXPECT_EQ(answers[0].id, "mile:n-mile:1");
    EXPECT_TRUE(answers[0].targetNamed);
}

TEST(AnswerQuery, NegativeAndScientificResultsKeepTheWindowsForm) {
    const std::vector<Answer> cold = answerQuery("0 K to °C", kComma);
    ASSERT_EQ(cold.size(), 1U);
    // The minus sign is set apart by a blank, which belongs to the value and so appears in the
    // name too.
    EXPECT_EQ(cold[0].value, "- 273,15000000000");
    EXPECT_EQ(cold[0].name, "0 K = - 273,15000000000 °C");
    const std::vector<Answer> far = answerQuery("1 mile to m", kComma);
    ASSERT_EQ(far.size(), 1U);
    // 1609.344 m is written as 1.609344 times ten to the third, with a blank ahead of the
    // exponent.
    EXPECT_EQ(far[0].value, "1,6093440000 E+03");
}

// Without a target: the first four other units of the common order.
TEST(AnswerQuery, WithoutTargetTheCommonUnits) {
    const std::vector<Answer> answers = answerQuery("1,5 m", kComma);
    std::vector<std::string> names;
    for (const Answer& answer : answers) {
        names.push_back(answer.name);
        EXPECT_FALSE(answer.targetNamed);
        // The expected value comes from the convert command itself, so the two ways of converting
        // cannot drift apart unnoticed.
        EXPECT_EQ(answer.value, windowText(Category::Length, "1,5", "m", targetOf(answer), kComma));
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"1,5 m = 4,92125984252 ft", "1,5 m = 59,05511811024 in",
                                        "1,5 m = 0,00093205679 mile", "1,5 m = 1,64041994751 yd"}));
    // Fewer than four answers come back when the category has fewer other units to offer; the
    // source is not offered as its own target.
    EXPECT_EQ(answerQuery("20 °C", kPoint).size(), 2U);
    EXPECT_EQ(answerQuery("1 kg", kPoint).size(), 3U);
}

// A conversion that overflows gives no result; the others of the list stay.
TEST(AnswerQuery, OverflowGivesNoResult) {
    EXPECT_TRUE(answerQuery("1e300 m to A", kPoint).empty());
    EXPECT_TRUE(answerQuery("1e400 m to ft", kPoint).empty());
    EXPECT_TRUE(answerQuery("1e400 m", kPoint).empty());
    const std::vector<Answer> answers = answerQuery("1e300 A", kPoint);
    ASSERT_EQ(answers.size(), 4U);
    for (const Answer& answer : answers) {
        EXPECT_NE(answer.name.find("E+"), std::string::npos) << answer.name;
    }
    // 1e307 m is beyond the double range in inches only: "in" is left out and
    // the list goes on with the next unit.
    const std::vector<Answer> big = answerQuery("1e307 m", kPoint);
    std::vector<std::string> targets;
    targets.reserve(big.size());
    for (const Answer& answer : big) {
        targets.push_back(targetOf(answer));
    }
    // The other units in the catalogue's common order, the source and inches
    // left out.
    std::vector<std::string> expected;
    const CategoryInfo& length = categoryInfo(Category::Length);
    for (const std::size_t position : length.commonOrder) {
        const std::string_view name = length.units[position].name;
        if (name != "m" && name != "in" && expected.size() < kMaxOtherUnits) {
            expected.emplace_back(name);
        }
    }
    ASSERT_EQ(expected.size(), kMaxOtherUnits);
    EXPECT_EQ(targets, expected);
}

TEST(AnswerForId, RecomputesWhatTheQueryAnswered) {
    for (const char* query : {"1 mile to n mile", "1,5 m", "-40 °F to C", "1e5 acre", "0 K"}) {
        for (const Answer& answer : answerQuery(query, kComma)) {
            // The separator must be the one the query was answered with: "4:5:1,5" is refused
            // below under the decimal point.
            const std::optional<Answer> again = answerForId(answer.id, kComma);
            ASSERT_TRUE(again) << answer.id;
            EXPECT_EQ(again->id, answer.id);
            EXPECT_EQ(again->name, answer.name);
            EXPECT_EQ(again->value, answer.value);
            EXPECT_EQ(again->description, answer.description);
        }
    }
}

// An id is the two units' keys and the number as typed; the keys stay when
// units are added, so these ids are the same in every release.
TEST(AnswerQuery, IdsNameTheUnitsByKey) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 mile to n mile", "mile:n-mile:1"},
        {"2,5 m^2 to yd^2", "m2:yd2:2,5"},
        {"1 liq.pt(US) = pt(UK)", "liq-pt-US:pt-UK:1"},
        {"-40 °F to C", "degF:degC:-40"},
        {"100 km/h as m/s", "km-h:m-s:100"},
        {"1e3 A to m", "A:m:1e3"},
    };
    for (const auto& [query, id] : cases) {
        const std::vector<Answer> answers = answerQuery(query, kComma);
        ASSERT_EQ(answers.size(), 1U) << query;
        EXPECT_EQ(answers[0].id, id) << query;
    }
}

TEST(AnswerForId, RefusesIdsThatNoQueryMakes) {
    for (const char* id : {"",
                           "mile:n-mile",
                           "mile:n-mile:",
                           "mile:n-mile:x",
                           "mile:kg:1",
                           "mile:n mile:1",
                           "Mile:n-mile:1",
                           "mile:n-mile:1 2",
                           "mile:n-mile: 1",
                           "mile:n-mile:1e400",
                           "m:A:1e300",
                           "mile:n-mile:1,5",
                           "mile;n-mile;1",
                           "mile:n-mile:.",
                           "mile:n-mile:-.e5",
                           ":n-mile:1",
                           "mile::1",
                           "mile:n-mile:1:",
                           "4:n-mile:1",
                           "mile:5:1",
                           "a:b:1",
                           "4:5",
                           "4:5:",
                           "4:5:x",
                           "04:5:1",
                           "4:05:1",
                           "4:32:1",
                           "32:4:1",
                           "0:8:1",
                           "-1:5:1",
                           "4:5:1 2",
                           "4:5: 1",
                           "4:5:1e400",
                           "0:6:1e300",
                           "4:5:1,5",
                           "4;5;1",
                           "4:5:.",
                           "4:5:-.e5"}) {
        EXPECT_FALSE(answerForId(id, kPoint)) << '"' << id << '"';
    }
}

// Earlier releases wrote a unit's place in the catalogue as it then stood
// into the id ("4:5:1", mile to n mile). A desktop can still hold such ids
// while the provider is updated under it: each names the unit it named then,
// or nothing; never another unit.
TEST(AnswerForId, OldIdsNameTheUnitsTheyNamedThen) {
    // The catalogue as those releases numbered it.
    const std::array<const char*, 32> oldNames{
        "m",     "yd",      "ft",      "in",     "mile",       "n mile",     "A",   "versta",
        "m^2",   "ar",      "ha",      "barn",   "yd^2",       "acre",       "l",   "dm^3",
        "m^3",   "gal(UK)", "gal(US)", "pt(UK)", "liq.pt(US)", "barrel(US)", "kg",  "lb",
        "grain", "oz",      "°C",      "°F",     "K",          "km/h",       "m/s", "mph"};
    for (std::size_t place = 0; place < oldNames.size(); ++place) {
        const std::string id = std::to_string(place) + ':' + std::to_string(place) + ":1";
        const std::optional<Answer> answer = answerForId(id, kPoint);
        ASSERT_TRUE(answer) << id;
        const std::string name = oldNames[place];
        EXPECT_EQ(answer->name, "1 " + name + " = " + answer->value + ' ' + name) << id;
        EXPECT_EQ(answer->id, id);
    }
    for (const char* id : {"32:32:1", "40:40:1", "999:999:1"}) {
        EXPECT_FALSE(answerForId(id, kPoint)) << id;
    }
    const std::optional<Answer> old = answerForId("4:5:1,5", kComma);
    const std::optional<Answer> now = answerForId("mile:n-mile:1,5", kComma);
    ASSERT_TRUE(old && now);
    EXPECT_EQ(old->name, now->name);
    EXPECT_EQ(old->value, now->value);
    EXPECT_EQ(old->description, now->description);
    EXPECT_EQ(old->id, "4:5:1,5");
}

} // namespace
} // namespace tramelo::search
