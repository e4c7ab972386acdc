// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the convert command and its two working values.
//
// The input is a little program run on one ConvertCommand, as one window runs
// it for a whole session: switch the category, set the input box or either
// unit list (to a unit name of any category, the placeholder, a near miss or
// fuzzer bytes), change the separator, run. After every run a model of the
// command, with its own arithmetic on the catalogue's decimal constants,
// says what the outcome and the working values must be:
//   - empty input: the "no value" message and nothing changes;
//   - the source list names a unit of the category: the input is read (a text
//     that is not a number raises EConvertError and changes nothing) and
//     baseValue becomes the value in the base unit, or EOverflow is raised
//     and nothing changes when that is beyond the double range;
//   - then the target list names a unit: resultValue becomes baseValue in that
//     unit, or EOverflow leaves it as it was;
//   - a result only when both lists name units, written in the fixed pattern
//     up to 1000 in magnitude and in the scientific one above.
#include "fuzz_support.h"
#include "tramelo/convert_command.h"
#include "tramelo/errors.h"
#include "tramelo/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramelo::fuzz {
namespace {

struct UnitDef {
    Category category;
    std::string_view name;
    long double factor; // to base: x * factor (scaled units)
    long double offset; // temperatures: to base (x - offset) / factor
    bool affine;
};

// The model's units: every row of the catalogue, so that none can be left
// out, with its constants read from the row's decimal text by the C library's
// strtold (correctly rounded to the same 80-bit format), not by the core's
// reader; an identity is a factor of 1.
std::vector<UnitDef> modelUnits() {
    std::vector<UnitDef> units;
    for (const Unit& unit : allUnits()) {
        const std::string factor(unit.factor.empty() ? "1" : unit.factor);
        const std::string offset(unit.offset.empty() ? "0" : unit.offset);
        units.push_back({unit.category, unit.name, std::strtold(factor.c_str(), nullptr),
                         std::strtold(offset.c_str(), nullptr), unit.rule == Rule::Affine});
    }
    return units;
}

const std::vector<UnitDef> kUnits = modelUnits();

// The units that a list byte names, by key, in the order of the catalogue
// when the list was written. The list is closed, so that a committed seed
// names the same units whatever is added to the catalogue; units added later
// come from the extra slots below.
constexpr std::array<std::string_view, 32> kListUnits{
    "m",     "yd",     "ft",     "in",    "mile",      "n-mile",    "A",   "versta",
    "m2",    "ar",     "ha",     "barn",  "yd2",       "acre",      "l",   "dm3",
    "m3",    "gal-UK", "gal-US", "pt-UK", "liq-pt-US", "barrel-US", "kg",  "lb",
    "grain", "oz",     "degC",   "degF",  "K",         "km-h",      "m-s", "mph"};

// The catalogue's units that kListUnits leaves out, in catalogue order.
std::vector<std::string_view> unitsAddedLater() {
    std::vector<std::string_view> names;
    for (const Unit& unit : allUnits()) {
        if (std::find(kListUnits.begin(), kListUnits.end(), unit.key) == kListUnits.end()) {
            names.push_back(unit.name);
        }
    }
    return names;
}

// The names of kListUnits' units in today's catalogue. A key that names no
// unit any more stops the run: the seeds that use it would mean something else.
std::vector<std::string_view> listUnitNames() {
    std::vector<std::string_view> names;
    for (const std::string_view key : kListUnits) {
        const Unit* unit = findUnitByKey(key);
        check(unit != nullptr, "a unit of the fuzz target's list is not in the catalogue", key);
        names.push_back(unit->name);
    }
    return names;
}

const std::vector<std::string_view> kListUnitNames = listUnitNames();
const std::vector<std::string_view> kUnitsAddedLater = unitsAddedLater();

// Texts that name no unit, though they look like one.
constexpr std::array<std::string_view, 10> kNearMisses{
    kPlaceholder, "", " m", "m ", "M", "KG", "°c", "n  mile", "Délka", "\xC2\xB0"};

// Input texts: the README's examples, the edges of the double range, and
// texts that are not numbers.
constexpr std::array<std::string_view, 34> kInputs{"1",
                                                   "0",
                                                   "-0",
                                                   "12",
                                                   "  12  ",
                                                   "1609.344",
                                                   "1609,344",
                                                   "1٫5",
                                                   "-40",
                                                   "-459.67",
                                                   "273.15",
                                                   "-273.15",
                                                   ".",
                                                   "-.",
                                                   "2e",
                                                   "1e308",
                                                   "1.7976931348623157e308",
                                                   "1.8e308",
                                                   "-1e308",
                                                   "1e4000",
                                                   "-1e4932",
                                                   "1e-400",
                                                   "4.9e-324",
                                                   "1e-320",
                                                   "1E+3",
                                                   "0.1",
                                                   "",
                                                   " ",
                                                   "abc",
                                                   "1 000",
                                                   "1e5000",
                                                   "--1",
                                                   "999.9999999999999",
                                                   "1000.0000000000001"};

std::optional<UnitDef> unitOf(Category category, std::string_view text) {
    for (const UnitDef& unit : kUnits) {
        if (unit.category == category && unit.name == text) {
            return unit;
        }
    }
    return std::nullopt;
}

long double toBase(const UnitDef& u, long double x) {
    return u.affine ? (x - u.offset) / u.factor : x * u.factor;
}

long double fromBase(const UnitDef& u, long double b) {
    return u.affine ? b * u.factor + u.offset : b / u.factor;
}

// The double the command stores, or nothing when that overflows.
std::optional<double> stored(long double value) {
    if (std::isinf(value) || std::isinf(static_cast<double>(value))) {
        return std::nullopt;
    }
    return static_cast<double>(value);
}

bool same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

struct Session {
    ConvertCommand command;
    Category category = Category::Length;
    std::string input = "1";
    std::string source = std::string(kPlaceholder);
    std::string target = std::string(kPlaceholder);
    DecimalSeparator separator;
};

std::string describe(const Session& s) {
    return "category " + std::to_string(static_cast<int>(s.category)) + " input \"" + s.input +
           "\" source \"" + s.source + "\" target \"" + s.target + "\" separator \"" +
           std::string(s.separator.text()) + "\"";
}

void runAndCheck(Session& s) {
    const double baseBefore = s.command.baseValue();
    const double resultBefore = s.command.resultValue();
    const std::string what = describe(s);

    // The model.
    enum class Expect { NoValue, ConvertError, Overflow, NoUnits, Result };
    Expect expect = Expect::NoUnits;
    double base = baseBefore;
    double result = resultBefore;
    const std::optional<UnitDef> source = unitOf(s.category, s.source);
    const std::optional<UnitDef> target = unitOf(s.category, s.target);
    if (s.input.empty()) {
        expect = Expect::NoValue;
    } else {
        bool fault = false;
        if (source) {
            const ReadResult read = scanNumber(s.input, s.separator);
            if (read.status != ReadStatus::Ok) {
                expect = Expect::ConvertError;
                fault = true;
            } else if (const auto b = stored(toBase(*source, longDoubleOf(read.value)))) {
                base = *b;
            } else {
                expect = Expect::Overflow;
                fault = true;
            }
        }
        if (!fault && target) {
            if (const auto r = stored(fromBase(*target, base))) {
                result = *r;
            } else {
                expect = Expect::Overflow;
                fault = true;
            }
        }
        if (!fault) {
            expect = source && target ? Expect::Result : Expect::NoUnits;
        }
    }

    std::optional<ConvertOutcome> outcome;
    std::string fault;
    try {
        outcome = s.command.run({s.category, s.input, s.source, s.target, s.separator});
    } catch (const Exception& e) {
        fault = e.kind();
    }

    switch (expect) {
    case Expect::NoValue:
        check(outcome && outcome->kind == ConvertOutcome::Kind::Message &&
                  outcome->text == kMessageNoValue,
              "empty input without the no-value message", what);
        break;
    case Expect::NoUnits:
        check(outcome && outcome->kind == ConvertOutcome::Kind::Message &&
                  outcome->text == kMessageNoUnits,
              "a list without a unit, but no no-units message", what);
        break;
    case Expect::ConvertError:
        check(fault == "EConvertError", "a text that is not a number, but no EConvertError", what);
        break;
    case Expect::Overflow:
        check(fault == "EOverflow", "a value beyond the double range, but no EOverflow", what);
        break;
    case Expect::Result:
        check(outcome && outcome->kind == ConvertOutcome::Kind::Result, "no result", what);
        break;
    }
    check(same(s.command.baseValue(), base), "baseValue is not what the steps stored", what);
    check(same(s.command.resultValue(), result), "resultValue is not what the steps stored", what);

    if (outcome && outcome->kind == ConvertOutcome::Kind::Result) {
        const bool scientific = std::fabs(s.command.resultValue()) > 1000.0;
        const bool shaped = scientific ? hasScientificShape(outcome->text, s.separator, 3)
                                       : hasFixedShape(outcome->text, s.separator);
        check(shaped, "the result is not in the pattern its magnitude calls for",
              outcome->text + " for " + what);
    }
}

// Text of the fuzzer's choosing: a length byte (modulo 32; '@' is 0, 'A' 1, ...)
// and that many bytes.
std::string freeText(Bytes& bytes) {
    return std::string(bytes.text(bytes.byte() % 32));
}

// A unit list's text, from a byte modulo 64:
//   0-31   ('@' to '_')  the units of kListUnits (any category's)
//   32-41  ('`' to 'i')  the near misses
//   42-53  ('j' to 'u')  the units added to the catalogue since kListUnits was
//                        closed, in catalogue order; a slot without one is
//                        the placeholder
//   54-63  ('v' to DEL)  free text
// Seeds take free text from 54 on, so that a unit added later changes none.
std::string listText(Bytes& bytes) {
    const std::size_t pick = bytes.byte() % 64;
    if (pick < kListUnitNames.size()) {
        return std::string(kListUnitNames[pick]);
    }
    if (pick < 42) {
        return std::string(kNearMisses[pick - 32]);
    }
    if (pick < 54) {
        const std::size_t added = pick - 42;
        return std::string(added < kUnitsAddedLater.size() ? kUnitsAddedLater[added]
                                                           : kPlaceholder);
    }
    return freeText(bytes);
}

// The program: an operation byte (modulo 8, so the digits '0' ... '7' name
// them) and its argument.
//   '0' c  category c modulo 6 ('0' length ... '5' speed)
//   '1' i  input: example i (modulo their count)
//   '2' n  input: free text
//   '3' u  source list    '4' u  target list
//   '5' s  separator ('0' ".", '1' ",", '2' "٫")
//   '6', '7'  run the command
void run(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    Session s;
    int runs = 0;
    while (!bytes.empty() && runs < 256) {
        switch (bytes.byte() % 8) {
        case 0:
            s.category = static_cast<Category>(bytes.byte() % kCategoryCount);
            break;
        case 1:
            s.input = kInputs[bytes.byte() % kInputs.size()];
            break;
        case 2:
            s.input = freeText(bytes);
            break;
        case 3:
            s.source = listText(bytes);
            break;
        case 4:
            s.target = listText(bytes);
            break;
        case 5:
            s.separator = separatorFromByte(bytes.byte());
            break;
        default:
            runAndCheck(s);
            ++runs;
            break;
        }
    }
}

} // namespace
} // namespace tramelo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tramelo::fuzz::run(data, size);
    return 0;
}
