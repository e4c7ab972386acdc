// SPDX-License-Identifier: GPL-3.0-or-later
#include "query.h"

#include "tramelo/convert_command.h"
#include "tramelo/errors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <system_error>
#include <utility>

namespace tramelo::search {
namespace {

// Turns a search text into conversion answers, and an answer's id back into its answer. A query is
// split into words and read as a number, a source unit and perhaps a target; each reading then
// goes through the convert command, and one without a target is offered in other units of its
// category. An id carries two catalogue indexes and the number's text, so an answer can be
// computed again with nothing stored. Those indexes count the units through categories() in order,
// and the functions that make or resolve them must count alike.
constexpr std::string_view kDegree = "°";

// Matched without regard to ASCII case. "in" is also the inch's name, so readQuery has to try a
// word both as a unit and as a connector.
constexpr std::array<std::string_view, 10> kConnectors{"to", "in", "as", "na", "v",
                                                       "do", ">",  "->", "→",  "="};

// These six are ASCII bytes, which never occur inside a multi-byte UTF-8 character, so splitting
// at them cannot cut a "°" in two.
bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Bytes outside A to Z pass unchanged, so UTF-8 sequences such as "→" are compared byte for byte.
char asciiLower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

// The most words that one unit name spans ("n mile": two).
std::size_t maxWordsPerUnit() noexcept {
    // Counted on the first call and kept. readQuery takes its word limits from this number, so a
    // longer unit name in the catalogue widens them by itself.
    static const std::size_t most = [] {
        std::size_t words = 1;
        for (const CategoryInfo& category : categories()) {
            for (const Unit& unit : category.units) {
                words =
                    std::max<std::size_t>(words, 1 + static_cast<std::size_t>(std::count(
                                                         unit.name.begin(), unit.name.end(), ' ')));
            }
        }
        return words;
    }();
    return most;
}

// A query's number: one the reader takes, with a digit ahead of any
// exponent. The reader, like the window's input box, also takes "." or
// "-.e5" as zero, but as a search such a text is no conversion anyone means
// (and KRunner, whose match pattern wants that digit, never asks with it).
bool isQueryNumber(std::string_view word, DecimalSeparator separator) noexcept {
    // Without an exponent find_first_of gives npos and the whole word is the mantissa. "1e5"
    // leaves "1" and passes on to the reader; "-.e5" leaves "-.", which has no digit and is
    // refused.
    const std::string_view mantissa = word.substr(0, word.find_first_of("eE"));
    return std::any_of(mantissa.begin(), mantissa.end(),
                       [](char c) { return c >= '0' && c <= '9'; }) &&
           scanNumber(word, separator).status == ReadStatus::Ok;
}

// The unit's name without its degree sign, or nothing when it has none.
std::string_view shortForm(const Unit& unit) noexcept {
    // The sign is more than one byte in UTF-8, so its size is cut off, not one character: "°C"
    // gives "C". Callers must check for the empty result before they compare it.
    return unit.name.starts_with(kDegree) ? unit.name.substr(kDegree.size()) : std::string_view{};
}

// The first unit for which match(unit) holds, when it is the only one.
template <typename Match> UnitRef onlyUnit(Match match) noexcept {
    UnitRef found;
    for (const CategoryInfo& category : categories()) {
        for (const Unit& unit : category.units) {
            if (match(unit)) {
                if (found) {
                    return {};
                }
                found = {&category, &unit};
            }
        }
    }
    return found;
}

// The keys of the units that earlier releases' ids name by a place in the
// catalogue as it stood then: categories in order, units in list order. The
// list is closed: units added since have keys only.
constexpr std::array<std::string_view, 32> kUnitsByOldPlace{
    "m",     "yd",     "ft",     "in",    "mile",      "n-mile",    "A",   "versta",
    "m2",    "ar",     "ha",     "barn",  "yd2",       "acre",      "l",   "dm3",
    "m3",    "gal-UK", "gal-US", "pt-UK", "liq-pt-US", "barrel-US", "kg",  "lb",
    "grain", "oz",     "degC",   "degF",  "K",         "km-h",      "m-s", "mph"};

// The words joined by single blanks.
std::string joinWords(std::span<const std::string_view> words) {
    // Blanks typed between the words are thus evened out, and "n   mile" still finds "n mile".
    std::string text;
    for (const std::string_view word : words) {
        if (!text.empty()) {
            text += ' ';
        }
        text += word;
    }
    return text;
}

// The result box's text of one conversion, blank trimmed; nothing when the
// command faults.
std::optional<std::string> convert(std::string_view number, const UnitRef& source,
                                   const UnitRef& target, DecimalSeparator separator) {
    ConvertCommand command;
    try {
        const ConvertOutcome outcome = command.run(
            {source.category->id, number, source.unit->name, target.unit->name, separator});
        if (outcome.kind != ConvertOutcome::Kind::Result) {
            return std::nullopt;
        }
        const std::string_view text = outcome.text;
        const std::size_t first = text.find_first_not_of(' ');
        const std::size_t last = text.find_last_not_of(' ');
        // A text of nothing but blanks has no first character to cut from; this must be ruled out
        // before substr.
        if (first == std::string_view::npos) {
            return std::nullopt;
        }
        // The view owns nothing, and command and outcome end with this call, so the text is copied
        // out.
        return std::string(text.substr(first, last - first + 1));
    } catch (const Exception&) {
        // Exceptions of other types, such as a failed allocation, pass through to the caller; the
        // D-Bus slots catch them in guarded.
        return std::nullopt;
    }
}

Answer makeAnswer(std::string_view number, const UnitRef& source, const UnitRef& target,
                  std::string value, bool targetNamed) {
    Answer answer;
    answer.id = std::string(source.unit->key) + ':' + std::string(target.unit->key) + ':';
    answer.id += number;
    answer.name = std::string(number) + ' ' + std::string(source.unit->name) + " = " + value + ' ' +
                  std::string(target.unit->name);
    answer.description = std::string(source.category->caption);
    answer.value = std::move(value);
    answer.targetNamed = targetNamed;
    return answer;
}

// An old id's place in the catalogue as it wrote it: decimal digits, no
// leading zero.
std::optional<std::size_t> parsePlace(std::string_view text) noexcept {
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The unit that an old id's place names; empty past the closed list.
UnitRef unitAtOldPlace(std::size_t place) noexcept {
    return place < kUnitsByOldPlace.size() ? unitForKey(kUnitsByOldPlace[place]) : UnitRef{};
}

// The two units of an id's fields: both keys, or both old places.
std::optional<std::pair<UnitRef, UnitRef>> unitsOfId(std::string_view source,
                                                     std::string_view target) noexcept {
    const auto sourcePlace = parsePlace(source);
    const auto targetPlace = parsePlace(target);
    if (sourcePlace && targetPlace) {
        return std::pair(unitAtOldPlace(*sourcePlace), unitAtOldPlace(*targetPlace));
    }
    if (sourcePlace || targetPlace) {
        return std::nullopt;
    }
    return std::pair(unitForKey(source), unitForKey(target));
}

} // namespace

// The words are views into query, and so are the numbers in the readings made from them: the
// query's text must outlive both.
std::vector<std::string_view> splitWords(std::string_view query) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < query.size()) {
        while (pos < query.size() && isBlank(query[pos])) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < query.size() && !isBlank(query[pos])) {
            ++pos;
        }
        if (pos > start) {
            words.push_back(query.substr(start, pos - start));
        }
    }
    return words;
}

// Tries the exact name, then the name without its degree sign, then both again ignoring ASCII
// case; the first pass with a single match decides. "f" fails the first two and finds °F in the
// third.
UnitRef unitForQueryText(std::string_view text) noexcept {
    if (text.empty()) {
        return {};
    }
    if (const UnitRef exact = onlyUnit([&](const Unit& u) { return u.name == text; })) {
        return exact;
    }
    if (const UnitRef bare = onlyUnit([&](const Unit& u) {
            const std::string_view form = shortForm(u);
            return !form.empty() && form == text;
        })) {
        return bare;
    }
    return onlyUnit([&](const Unit& u) {
        const std::string_view form = shortForm(u);
        return equalsIgnoringAsciiCase(u.name, text) ||
               (!form.empty() && equalsIgnoringAsciiCase(form, text));
    });
}

UnitRef unitForKey(std::string_view key) noexcept {
    const Unit* unit = findUnitByKey(key);
    return unit != nullptr ? UnitRef{&categoryInfo(unit->category), unit} : UnitRef{};
}

bool isConnector(std::string_view word) noexcept {
    return std::any_of(kConnectors.begin(), kConnectors.end(), [&](std::string_view connector) {
        return equalsIgnoringAsciiCase(connector, word);
    });
}

std::vector<Reading> readQuery(std::string_view query, DecimalSeparator separator) {
    std::vector<Reading> readings;
    const std::vector<std::string_view> words = splitWords(query);
    const std::size_t unitWords = maxWordsPerUnit();
    // NUMBER, two units and a connector: anything longer is no conversion,
    // which also keeps a huge query from costing more than its splitting.
    if (words.size() < 2 || words.size() > 2 + 2 * unitWords) {
        return readings;
    }
    if (!isQueryNumber(words[0], separator)) {
        return readings;
    }
    const std::span<const std::string_view> rest = std::span(words).subspan(1);

    const auto add = [&](const UnitRef& source, const UnitRef& target) {
        // Units of different categories do not convert into each other; a reading without a target
        // has nothing to compare and is kept.
        if (target && target.category != source.category) {
            return;
        }
        const Reading reading{words[0], source, target};
        if (std::find(readings.begin(), readings.end(), reading) == readings.end()) {
            readings.push_back(reading);
        }
    };
    const auto unitOf = [&](std::span<const std::string_view> span) {
        return span.empty() || span.size() > unitWords ? UnitRef{}
                                                       : unitForQueryText(joinWords(span));
    };

    // Each possible length of the source's name is tried, and every split that fits adds its
    // readings. For "5 n mile", "n" alone is no unit, so the first round is skipped; the second
    // takes "n mile" and leaves no words for a target.
    for (std::size_t taken = 1; taken <= std::min(unitWords, rest.size()); ++taken) {
        const UnitRef source = unitOf(rest.first(taken));
        if (!source) {
            continue;
        }
        const std::span<const std::string_view> after = rest.subspan(taken);
        if (after.empty()) {
            add(source, {});
            continue;
        }
        if (const UnitRef target = unitOf(after)) {
            add(source, target);
        }
        // A connector counts only with a word after it. In "5 in in ft" the first "in" is the
        // source and the second the connector, while in "5 ft in" the last word was already taken
        // as the target above.
        if (after.size() >= 2 && isConnector(after.front())) {
            if (const UnitRef target = unitOf(after.subspan(1))) {
                add(source, target);
            }
        }
    }
    return readings;
}

std::vector<Answer> answerQuery(std::string_view query, DecimalSeparator separator) {
    std::vector<Answer> answers;
    const auto add = [&](Answer answer) {
        if (std::none_of(answers.begin(), answers.end(),
                         [&](const Answer& a) { return a.id == answer.id; })) {
            answers.push_back(std::move(answer));
        }
    };
    for (const Reading& reading : readQuery(query, separator)) {
        if (reading.target) {
            if (auto value = convert(reading.number, reading.source, reading.target, separator)) {
                add(makeAnswer(reading.number, reading.source, reading.target, std::move(*value),
                               true));
            }
            continue;
        }
        const CategoryInfo& category = *reading.source.category;
        std::size_t offered = 0;
        for (const std::size_t position : category.commonOrder) {
            if (offered == kMaxOtherUnits) {
                break;
            }
            const UnitRef target{&category, &category.units[position]};
            if (target == reading.source) {
                continue;
            }
            if (auto value = convert(reading.number, reading.source, target, separator)) {
                add(makeAnswer(reading.number, reading.source, target, std::move(*value), false));
                ++offered;
            }
        }
    }
    return answers;
}

std::optional<Answer> answerForId(std::string_view id, DecimalSeparator separator) {
    const std::size_t first = id.find(':');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t second = id.find(':', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const auto units = unitsOfId(id.substr(0, first), id.substr(first + 1, second - first - 1));
    const std::string_view number = id.substr(second + 1);
    if (!units) {
        return std::nullopt;
    }
    const auto& [source, target] = *units;
    if (!source || !target || source.category != target.category) {
        return std::nullopt;
    }
    // The number is one word of a query, so it holds no blank.
    if (std::any_of(number.begin(), number.end(), isBlank) || !isQueryNumber(number, separator)) {
        return std::nullopt;
    }
    auto value = convert(number, source, target, separator);
    if (!value) {
        return std::nullopt;
    }
    // The id does not record whether the query named the target unit.
    Answer answer = makeAnswer(number, source, target, std::move(*value), true);
    answer.id = std::string(id);
    return answer;
}

} // namespace tramelo::search
