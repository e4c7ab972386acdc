// SPDX-License-Identifier: GPL-3.0-or-later
// The core's computing part seen through plain data (encodings in, encodings,
// texts and faults out), once for each implementation of Extended that the
// target can build: a test program links both and holds them against each
// other. Each is the same source, extended_probe.cpp, compiled against the
// core built one way; a program that links a probe links the core built that
// way along with it.
#pragma once

#include "tramelo/extended.h"
#include "tramelo/number_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tramelo::probe {

// A read number, or none.
struct Read {
    bool ok = false;
    ExtendedBits value;

    friend bool operator==(const Read&, const Read&) = default;
};

// A value stored as a double: its bits, or the overflow fault.
struct Stored {
    bool overflow = false;
    std::uint64_t bits = 0;

    friend bool operator==(const Stored&, const Stored&) = default;
};

enum class Operation { Add, Subtract, Multiply, Divide };

// One implementation. Units are numbered as allUnits() lists them.
struct Core {
    const char* name;
    Read (*read)(std::string_view text, DecimalSeparator separator);
    ExtendedBits (*toBase)(std::size_t unit, ExtendedBits x);
    ExtendedBits (*fromBase)(std::size_t unit, ExtendedBits b);
    Stored (*store)(ExtendedBits x);
    // The text, or the fault's kind for a value the writer refuses.
    std::string (*write)(Pattern pattern, ExtendedBits x, DecimalSeparator separator);
    ExtendedBits (*compute)(Operation operation, ExtendedBits a, ExtendedBits b);
    ExtendedBits (*fromDouble)(double x);
    // The nearest double, ties to even, an infinity beyond the range.
    std::uint64_t (*toDouble)(ExtendedBits x);
};

const Core& nativeCore();
const Core& mpfrCore();

} // namespace tramelo::probe
