// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop search queries read as conversions, and answered with the convert
// command. Plain C++ on the conversion core, no Qt: the D-Bus side only
// passes texts in and out, and this part is tested and fuzzed without a bus.
//
// A query is read as words, split at blanks (space, tab, line breaks):
//
//   NUMBER UNIT [CONNECTOR] UNIT   the number in the second unit
//   NUMBER UNIT                    the number in up to four other units of its
//                                  category (the catalogue's commonOrder)
//
// - NUMBER: one word that the core's reader takes with the given separator,
//   with a digit ahead of any exponent ("." and "-.e5" are no number here).
// - UNIT: a unit name of the catalogue, the blank of "n mile" as the blank
//   between two words. A text names a unit when it is the unit's name exactly;
//   else when it is "C" or "F" (the temperatures without the degree sign);
//   else when it equals, ignoring the case of ASCII letters, the name or the
//   short form of exactly one unit.
// - CONNECTOR: to, in, as, na, v, do, >, ->, →, = (ASCII case ignored).
//   "in" is also the inch: every way of reading the words is tried, so
//   "1 m in in" is metres to inches and "1 m in" too.
// - Both units must be of one category; anything else reads as nothing.
#pragma once

#include "tramelo/catalogue.h"
#include "tramelo/number_text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramelo::search {

// At most this many other units answer a query without a target unit.
inline constexpr std::size_t kMaxOtherUnits = 4;

// A unit of the catalogue with its category.
struct UnitRef {
    const CategoryInfo* category = nullptr;
    const Unit* unit = nullptr;

    [[nodiscard]] explicit operator bool() const noexcept { return unit != nullptr; }
    friend bool operator==(const UnitRef& a, const UnitRef& b) noexcept { return a.unit == b.unit; }
};

// One way of reading a query.
struct Reading {
    std::string_view number; // the number's word as typed
    UnitRef source;
    UnitRef target; // empty when the query names no target unit

    friend bool operator==(const Reading& a, const Reading& b) noexcept {
        return a.number == b.number && a.source == b.source && a.target == b.target;
    }
};

// The words of a query; empty words are dropped.
[[nodiscard]] std::vector<std::string_view> splitWords(std::string_view query);

// The unit that a query text names (see above), or an empty UnitRef.
[[nodiscard]] UnitRef unitForQueryText(std::string_view text) noexcept;

// The unit whose key (Unit::key) is key exactly, or an empty UnitRef.
[[nodiscard]] UnitRef unitForKey(std::string_view key) noexcept;

[[nodiscard]] bool isConnector(std::string_view word) noexcept;

// Every reading of the query, each once; none when it is not a conversion.
// The readings point into query.
[[nodiscard]] std::vector<Reading> readQuery(std::string_view query, DecimalSeparator separator);

// One result as the desktop shows it. Its id, which the desktop hands back
// to ask for the result again, is "SOURCE:TARGET:NUMBER": the two units' keys
// and the number as typed ("mile:n-mile:1"). Keys stay when units are added,
// so an id names the same conversion in every release.
struct Answer {
    std::string id;           // "mile:n-mile:1"
    std::string name;         // "1 mile = 0.86897624190 n mile"
    std::string description;  // the category's caption, "Délka"
    std::string value;        // "0.86897624190": the result box's text, blank trimmed
    bool targetNamed = false; // the query named the target unit
};

// The results of a query: one per reading with a target unit, up to
// kMaxOtherUnits for a reading without one. A conversion that faults (a
// result beyond the double range) gives no result. Never throws a fault of
// the core.
[[nodiscard]] std::vector<Answer> answerQuery(std::string_view query, DecimalSeparator separator);

// The result that an Answer's id stands for, computed again (targetNamed is
// true, as the id does not record it); nothing for an id that answerQuery
// could not have made, or whose conversion faults. The id of earlier releases,
// the units' places in the catalogue as it then stood ("4:5:1"), still names
// the units it named then: a desktop may hold such ids while the provider is
// updated under it. The answer's id is the id as given.
[[nodiscard]] std::optional<Answer> answerForId(std::string_view id, DecimalSeparator separator);

} // namespace tramelo::search
