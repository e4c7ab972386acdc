// SPDX-License-Identifier: GPL-3.0-or-later
// One implementation's probe (see extended_probe.h). The build compiles this
// file once for each implementation, with TRAMELO_PROBE_CORE naming the
// function that hands it out; the core it compiles against decides which
// implementation that is.
#include "extended_probe.h"

#include "tramelo/catalogue.h"
#include "tramelo/convert_command.h"
#include "tramelo/errors.h"

#include <bit>

#ifndef TRAMELO_PROBE_CORE
#error "TRAMELO_PROBE_CORE names the function that hands out this probe"
#endif

namespace tramelo::probe {
namespace {

Read read(std::string_view text, DecimalSeparator separator) {
    const ReadResult result = scanNumber(text, separator);
    // The value's bits are copied whatever the status, and Read's comparison covers both fields,
    // so two rejected reads are equal only if their values agree too.
    return {result.status == ReadStatus::Ok, result.value.bits()};
}

// There is no range check here, so unit must be below the number of entries in allUnits().
const Unit& unitAt(std::size_t unit) {
    return allUnits()[unit];
}

ExtendedBits toBaseOf(std::size_t unit, ExtendedBits x) {
    return toBase(unitAt(unit), Extended::fromBits(x)).bits();
}

ExtendedBits fromBaseOf(std::size_t unit, ExtendedBits b) {
    return fromBase(unitAt(unit), Extended::fromBits(b)).bits();
}

Stored store(ExtendedBits x) {
    try {
        // The double travels as its bit pattern, so that comparing two results tells -0.0 from 0.0
        // and lets a NaN equal an identical NaN.
        return {false, std::bit_cast<std::uint64_t>(storeAsDouble(Extended::fromBits(x)))};
    } catch (const EOverflow&) {
        return {true, 0};
    }
}

// A refusal comes back as the fault's kind in place of the text, so a comparison of two
// implementations covers their refusals as well.
std::string write(Pattern pattern, ExtendedBits x, DecimalSeparator separator) {
    try {
        return formatPattern(pattern, Extended::fromBits(x), separator);
    } catch (const Exception& fault) {
        return fault.kind();
    }
}

ExtendedBits compute(Operation operation, ExtendedBits a, ExtendedBits b) {
    const Extended x = Extended::fromBits(a);
    const Extended y = Extended::fromBits(b);
    switch (operation) {
    case Operation::Add:
        return (x + y).bits();
    case Operation::Subtract:
        return (x - y).bits();
    case Operation::Multiply:
        return (x * y).bits();
    case Operation::Divide:
        return (x / y).bits();
    }
    // Reached only if operation holds none of the four enumerators.
    return {};
}

ExtendedBits fromDouble(double x) {
    return Extended(x).bits();
}

// Gives the bits of the double: 1.0 comes out as 0x3FF0000000000000.
std::uint64_t toDouble(ExtendedBits x) {
    return std::bit_cast<std::uint64_t>(Extended::fromBits(x).toDouble());
}

// Two steps are needed because # doesn't expand its argument: used directly, it would give the
// text "TRAMELO_EXTENDED_NAMESPACE" instead of the name which that macro stands for.
#define TRAMELO_STRINGIFY(name) #name
#define TRAMELO_NAME_OF(name) TRAMELO_STRINGIFY(name)

} // namespace

const Core& TRAMELO_PROBE_CORE() {
    // The initialisers follow the order of Core's fields. toBaseOf and fromBaseOf have the same
    // type, so swapping them would still compile.
    static const Core core{TRAMELO_NAME_OF(TRAMELO_EXTENDED_NAMESPACE),
                           read,
                           toBaseOf,
                           fromBaseOf,
                           store,
                           write,
                           compute,
                           fromDouble,
                           toDouble};
    return core;
}

} // namespace tramelo::probe
