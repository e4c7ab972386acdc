// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the search provider's reading of queries and its answers.
//
// Input: the first byte picks the decimal separator (".", "," or "٫"); the
// second the mode:
//   even  the rest is the query text, any bytes;
//   odd   the rest is a little program of words: each byte picks a word from
//         a vocabulary of unit names (as written, in other cases, without the
//         degree sign), connectors, numbers and near misses, and the blanks
//         that join it to the next, so that the fuzzer reaches the grammar's
//         corners quickly. The vocabulary names units by key, in a list
//         closed when it was written, so that a seed means the same whatever
//         is added to the catalogue; units added since have slots of their own.
// Then the query is checked against a model of the grammar written from its
// description: every split of the words into NUMBER UNIT [CONNECTOR] UNIT or
// NUMBER UNIT, without the reader's shortcuts (its cap on words per unit name
// and on the query's length). The readings must be exactly the model's; each
// answer must be the convert command's result text, blank trimmed, and read
// back from its id; an id made of the rest of the input must not break
// answerForId.
#include "fuzz_support.h"
#include "query.h"
#include "tramelo/convert_command.h"
#include "tramelo/errors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramelo::fuzz {
namespace {

using search::Answer;
using search::Reading;
using search::UnitRef;

constexpr std::array<std::string_view, 10> kConnectors{"to", "in", "as", "na", "v",
                                                       "do", ">",  "->", "→",  "="};

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The words, by a loop of its own.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    std::string word;
    for (const char c : text) {
        if (blank(c)) {
            if (!word.empty()) {
                result.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        result.push_back(word);
    }
    return result;
}

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

// A unit of the catalogue; index is its place in the model's own list.
struct ModelUnit {
    std::size_t index;
    const CategoryInfo* category;
    const Unit* unit;
};

std::vector<ModelUnit> allUnits() {
    std::vector<ModelUnit> units;
    std::size_t index = 0;
    for (const CategoryInfo& category : categories()) {
        for (const Unit& unit : category.units) {
            units.push_back({index++, &category, &unit});
        }
    }
    return units;
}

// The one unit in `units` for which `test` holds, if exactly one.
template <typename Test> const ModelUnit* only(const std::vector<ModelUnit>& units, Test test) {
    const ModelUnit* found = nullptr;
    for (const ModelUnit& u : units) {
        if (test(u)) {
            if (found != nullptr) {
                return nullptr;
            }
            found = &u;
        }
    }
    return found;
}

// A text names a unit: its exact name; else "C"/"F" for the temperatures; else
// one unit's name or degree-less form, ASCII case ignored.
const ModelUnit* named(const std::vector<ModelUnit>& units, const std::string& text) {
    const std::string_view degree = "°";
    const auto bare = [&](const ModelUnit& u) {
        return u.unit->name.starts_with(degree) ? std::string(u.unit->name.substr(degree.size()))
                                                : std::string();
    };
    if (const ModelUnit* u =
            only(units, [&](const ModelUnit& m) { return m.unit->name == text; })) {
        return u;
    }
    if (const ModelUnit* u =
            only(units, [&](const ModelUnit& m) { return !bare(m).empty() && bare(m) == text; })) {
        return u;
    }
    return only(units, [&](const ModelUnit& m) {
        return lower(m.unit->name) == lower(text) ||
               (!bare(m).empty() && lower(bare(m)) == lower(text));
    });
}

std::string join(const std::vector<std::string>& w, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        text += (i > from ? " " : "");
        text += w[i];
    }
    return text;
}

struct ModelReading {
    std::size_t source;
    std::optional<std::size_t> target;
    friend bool operator==(const ModelReading&, const ModelReading&) = default;
};

std::vector<ModelReading> model(const std::vector<ModelUnit>& units,
                                const std::vector<std::string>& w, DecimalSeparator separator) {
    std::vector<ModelReading> readings;
    if (w.size() < 2) {
        return readings;
    }
    // The number: a digit before the exponent's letter, if any, and the
    // reader takes it.
    bool digit = false;
    for (const char c : w[0]) {
        if (c == 'e' || c == 'E') {
            break;
        }
        digit = digit || isDigit(c);
    }
    if (!digit || scanNumber(w[0], separator).status != ReadStatus::Ok) {
        return readings;
    }
    const auto add = [&](const ModelReading& r) {
        if (std::find(readings.begin(), readings.end(), r) == readings.end()) {
            readings.push_back(r);
        }
    };
    // A text longer than every unit name names none, in any letter case; the
    // words joined from the second on only grow.
    std::size_t longest = 0;
    for (const ModelUnit& u : units) {
        longest = std::max(longest, u.unit->name.size());
    }
    for (std::size_t end = 2; end <= w.size(); ++end) {
        const std::string text = join(w, 1, end);
        if (text.size() > longest) {
            break;
        }
        const ModelUnit* source = named(units, text);
        if (source == nullptr) {
            continue;
        }
        if (end == w.size()) {
            add({source->index, std::nullopt});
            continue;
        }
        const auto tryTarget = [&](std::size_t from) {
            if (from >= w.size()) {
                return;
            }
            std::size_t length = w.size() - from - 1; // the blanks
            for (std::size_t i = from; i < w.size(); ++i) {
                length += w[i].size();
            }
            if (length > longest) {
                return;
            }
            const ModelUnit* target = named(units, join(w, from, w.size()));
            if (target != nullptr && target->category == source->category) {
                add({source->index, target->index});
            }
        };
        tryTarget(end);
        if (std::any_of(kConnectors.begin(), kConnectors.end(),
                        [&](std::string_view c) { return lower(c) == lower(w[end]); })) {
            tryTarget(end + 1);
        }
    }
    return readings;
}

// The convert command's result text, blank trimmed, or nothing for a fault.
std::optional<std::string> windowText(const std::string& number, const ModelUnit& source,
                                      const ModelUnit& target, DecimalSeparator separator) {
    ConvertCommand command;
    try {
        const ConvertOutcome outcome = command.run(
            {source.category->id, number, source.unit->name, target.unit->name, separator});
        check(outcome.kind == ConvertOutcome::Kind::Result, "a read query ends in a message",
              outcome.text);
        std::string text = outcome.text;
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    } catch (const EOverflow&) {
        return std::nullopt;
    }
}

void checkAnswer(const Answer& answer, const std::string& number, const ModelUnit& source,
                 const ModelUnit& target, const std::string& value, DecimalSeparator separator) {
    const std::string what = answer.id;
    check(answer.id ==
              std::string(source.unit->key) + ":" + std::string(target.unit->key) + ":" + number,
          "answer id", what);
    check(answer.name == number + " " + std::string(source.unit->name) + " = " + value + " " +
                             std::string(target.unit->name),
          "answer name", answer.name);
    check(answer.value == value, "answer value", answer.value);
    check(answer.description == source.category->caption, "answer description", what);
    const std::optional<Answer> again = search::answerForId(answer.id, separator);
    check(again.has_value(), "an answer's id reads back", what);
    check(again->id == answer.id && again->name == answer.name && again->value == answer.value &&
              again->description == answer.description,
          "an id reads back as its answer", what);
}

constexpr std::array<std::string_view, 24> kWordsOtherThanUnits{
    "1",  "-2.5e3", "+.5", "1e300", "1e400", "1e-400",    ".",     "0",
    "to", "IN",     "As",  "na",    "v",     "do",        ">",     "->",
    "→",  "=",      "°",   "n",     "x",     "[vyberte]", "MILE2", "Délka"};

// The units of the vocabulary, by key, in the order of the catalogue when the
// list was written; closed, as the seeds' words depend on it.
constexpr std::array<std::string_view, 32> kVocabularyUnits{
    "m",     "yd",     "ft",     "in",    "mile",      "n-mile",    "A",   "versta",
    "m2",    "ar",     "ha",     "barn",  "yd2",       "acre",      "l",   "dm3",
    "m3",    "gal-UK", "gal-US", "pt-UK", "liq-pt-US", "barrel-US", "kg",  "lb",
    "grain", "oz",     "degC",   "degF",  "K",         "km-h",      "m-s", "mph"};

// The names of the vocabulary's units in today's catalogue. A key that names
// no unit any more stops the run: the seeds that use it would mean something
// else.
std::vector<std::string_view> vocabularyUnitNames() {
    std::vector<std::string_view> names;
    for (const std::string_view key : kVocabularyUnits) {
        const Unit* unit = findUnitByKey(key);
        check(unit != nullptr, "a unit of the fuzz target's vocabulary is not in the catalogue",
              key);
        names.push_back(unit->name);
    }
    return names;
}

// The catalogue's units that the vocabulary leaves out, in catalogue order.
std::vector<std::string_view> unitsAddedLater() {
    std::vector<std::string_view> names;
    for (const Unit& unit : tramelo::allUnits()) {
        if (std::find(kVocabularyUnits.begin(), kVocabularyUnits.end(), unit.key) ==
            kVocabularyUnits.end()) {
            names.push_back(unit.name);
        }
    }
    return names;
}

// A word from a byte modulo 128:
//   0-95     a vocabulary unit (byte / 3): its name, in upper case, or lower
//            case without the degree sign (byte % 3)
//   96-119   kWordsOtherThanUnits
//   120-127  the units added to the catalogue since, in catalogue order, as
//            named; "x" where there is none
std::string programQuery(Bytes& bytes, DecimalSeparator separator) {
    static const std::vector<std::string_view> names = vocabularyUnitNames();
    static const std::vector<std::string_view> added = unitsAddedLater();
    constexpr std::size_t kUnitWords = kVocabularyUnits.size() * 3;
    constexpr std::size_t kAddedFrom = kUnitWords + kWordsOtherThanUnits.size();
    std::string query;
    while (!bytes.empty()) {
        const std::uint8_t pick = bytes.byte();
        const std::size_t choice = pick % 128;
        std::string word;
        if (choice >= kAddedFrom) {
            const std::size_t slot = choice - kAddedFrom;
            word = slot < added.size() ? std::string(added[slot]) : std::string("x");
        } else if (choice < kUnitWords) {
            const std::string_view name = names[choice / 3];
            switch (choice % 3) {
            case 0:
                word = name;
                break;
            case 1:
                word = name;
                for (char& c : word) {
                    if (c >= 'a' && c <= 'z') {
                        c = static_cast<char>(c - 'a' + 'A');
                    }
                }
                break;
            default:
                word = name.starts_with("°") ? std::string(name.substr(2)) : lower(name);
                break;
            }
        } else {
            word = kWordsOtherThanUnits[choice - kUnitWords];
            // Numbers in the session's separator.
            if (const auto at = word.find('.'); at != std::string::npos && word != ".") {
                word.replace(at, 1, separator.text());
            }
        }
        const std::uint8_t join = bytes.byte();
        query += word;
        query += (join % 4 == 0 ? "  " : join % 4 == 1 ? "\t" : " ");
    }
    return query;
}

} // namespace
} // namespace tramelo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tramelo;
    using namespace tramelo::fuzz;
    static const std::vector<ModelUnit> units = tramelo::fuzz::allUnits();

    Bytes bytes(data, size);
    const DecimalSeparator separator = separatorFromByte(bytes.byte());
    const bool program = (bytes.byte() & 1) != 0;
    const std::string query = program ? programQuery(bytes, separator) : std::string(bytes.rest());

    // The words.
    const std::vector<std::string> w = words(query);
    const std::vector<std::string_view> split = search::splitWords(query);
    check(split.size() == w.size() && std::equal(split.begin(), split.end(), w.begin()),
          "splitWords", query);

    // The readings, against the model.
    const std::vector<Reading> readings = search::readQuery(query, separator);
    const std::vector<ModelReading> expected = model(units, w, separator);
    check(readings.size() == expected.size(), "number of readings", query);
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const Reading& r = readings[i];
        check(r.number == w[0], "reading's number", query);
        check(r.source && r.source.unit == units[expected[i].source].unit &&
                  r.source.category == units[expected[i].source].category,
              "reading's source unit", query);
        check(r.target ? expected[i].target && r.target.unit == units[*expected[i].target].unit
                       : !expected[i].target,
              "reading's target unit", query);
    }

    // The answers: per reading, what the convert command gives.
    const std::vector<Answer> answers = search::answerQuery(query, separator);
    std::size_t next = 0;
    for (const ModelReading& reading : expected) {
        const ModelUnit& source = units[reading.source];
        std::vector<std::size_t> targets;
        if (reading.target) {
            targets.push_back(*reading.target);
        } else {
            for (const std::size_t position : source.category->commonOrder) {
                const std::string_view name = source.category->units[position].name;
                const auto it = std::find_if(units.begin(), units.end(), [&](const ModelUnit& u) {
                    return u.category == source.category && u.unit->name == name;
                });
                check(it != units.end(), "common unit of the category", name);
                if (it->index != source.index) {
                    targets.push_back(it->index);
                }
            }
        }
        std::size_t offered = 0;
        for (const std::size_t t : targets) {
            if (!reading.target && offered == search::kMaxOtherUnits) {
                break;
            }
            const std::optional<std::string> value = windowText(w[0], source, units[t], separator);
            if (!value) {
                continue; // a fault: no result
            }
            check(next < answers.size(), "an answer is missing", query);
            checkAnswer(answers[next], w[0], source, units[t], *value, separator);
            check(answers[next].targetNamed == reading.target.has_value(), "targetNamed", query);
            ++next;
            ++offered;
        }
    }
    check(next == answers.size(), "an answer too many", query);

    // Any text as an id: nothing, or an answer whose id is that text. An id of
    // the old form, the units' places in the catalogue as the vocabulary's
    // list has them, names the same units as their keys do.
    if (const std::optional<Answer> answer = search::answerForId(query, separator)) {
        check(answer->id == query, "answerForId answers another id", query);
        const std::size_t first = query.find(':');
        const std::size_t second = query.find(':', first + 1);
        const auto place = [](std::string_view text) -> std::optional<std::size_t> {
            if (text.empty() || text.size() > 3 ||
                !std::all_of(text.begin(), text.end(), isDigit)) {
                return std::nullopt;
            }
            const std::size_t value = std::stoul(std::string(text));
            return value < kVocabularyUnits.size() ? std::optional(value) : std::nullopt;
        };
        const auto source = place(std::string_view(query).substr(0, first));
        const auto target = place(std::string_view(query).substr(first + 1, second - first - 1));
        if (source || target) {
            check(source && target, "an id of places and keys mixed is answered", query);
            const std::string byKeys = std::string(kVocabularyUnits[*source]) + ':' +
                                       std::string(kVocabularyUnits[*target]) + ':' +
                                       query.substr(second + 1);
            const std::optional<Answer> now = search::answerForId(byKeys, separator);
            check(now && now->name == answer->name && now->value == answer->value,
                  "an old id answers other than its units' keys", query);
        }
    }
    return 0;
}
