// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the two implementations of the extended type, the x87 long
// double and MPFR held to the 80-bit format, in one program. Everything the
// core computes must come out the same from both.
//
// Input: the first byte picks what the rest is.
//   - Even: a text. The rest of the byte picks the separator it is read with
//     (".", "," or "٫"); both must read the same number, or both none. A read
//     number then goes through every unit's to-base and from-base rule.
//   - Odd: two extended values as encodings, 10 bytes each (the 64-bit
//     significand, then the sign and exponent; short input is padded with
//     zeros; the integer bit is taken from the exponent, as Extended::fromBits
//     does). Both go through the four operations with each other, and the
//     first through every unit's rules.
// Every value met on the way is also stored as a double (the same bits, or
// the overflow fault from both) and written in both patterns with the point
// and the comma (the same text, or the same fault).
#include "extended_probe.h"
#include "fuzz_support.h"
#include "tramelo/catalogue.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace tramelo::fuzz {
namespace {

using probe::Core;
using probe::Operation;

const Core& native = probe::nativeCore();
const Core& mpfr = probe::mpfrCore();

std::string describe(ExtendedBits x) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%04x:%016llx", x.signExponent,
                  static_cast<unsigned long long>(x.significand));
    return text;
}

bool isNaN(ExtendedBits x) {
    return (x.signExponent & 0x7FFFU) == 0x7FFFU && (x.significand << 1U) != 0;
}

bool isNaN(std::uint64_t doubleBits) {
    return (doubleBits & 0x7FFFFFFFFFFFFFFFULL) > 0x7FF0000000000000ULL;
}

// A value's store and writings. A NaN, which the core never meets, must give
// a NaN double from both; which one is not the core's concern.
void checkValue(ExtendedBits x) {
    const probe::Stored a = native.store(x);
    const probe::Stored b = mpfr.store(x);
    const std::uint64_t nearestA = native.toDouble(x);
    const std::uint64_t nearestB = mpfr.toDouble(x);
    if (isNaN(x)) {
        check(!a.overflow && !b.overflow && isNaN(a.bits) && isNaN(b.bits),
              "a NaN stores as something else", describe(x));
        check(isNaN(nearestA) && isNaN(nearestB), "a NaN rounds to something else", describe(x));
    } else {
        check(a == b, "the stores differ", describe(x));
        check(nearestA == nearestB, "the nearest doubles differ", describe(x));
    }
    for (const Pattern pattern : {Pattern::Fixed, Pattern::Scientific}) {
        for (const char* text : {".", ","}) {
            const DecimalSeparator separator = DecimalSeparator::fromText(text);
            const std::string first = native.write(pattern, x, separator);
            const std::string second = mpfr.write(pattern, x, separator);
            check(first == second, "the written texts differ",
                  describe(x) + " " + first + " / " + second);
        }
    }
}

// A value through every unit's two rules, each result checked as a value.
void checkRules(ExtendedBits x) {
    for (std::size_t unit = 0; unit < allUnits().size(); ++unit) {
        const std::string what = std::string(allUnits()[unit].name) + " " + describe(x);
        const ExtendedBits there = native.toBase(unit, x);
        check(there == mpfr.toBase(unit, x), "the to-base rules differ", what);
        checkValue(there);
        const ExtendedBits back = native.fromBase(unit, x);
        check(back == mpfr.fromBase(unit, x), "the from-base rules differ", what);
        checkValue(back);
    }
}

ExtendedBits valueFrom(Bytes& bytes) {
    ExtendedBits x;
    for (unsigned i = 0; i < 8; ++i) {
        x.significand |= static_cast<std::uint64_t>(bytes.byte()) << (8U * i);
    }
    const std::uint8_t low = bytes.byte();
    x.signExponent = static_cast<std::uint16_t>(low | (bytes.byte() << 8U));
    return x;
}

void run(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    const std::uint8_t mode = bytes.byte();
    if ((mode & 1U) == 0) {
        const DecimalSeparator separator = separatorFromByte(static_cast<std::uint8_t>(mode >> 1U));
        const std::string_view text = bytes.rest();
        const probe::Read a = native.read(text, separator);
        const probe::Read b = mpfr.read(text, separator);
        check(a == b, "the readings differ", text);
        if (a.ok) {
            checkValue(a.value);
            checkRules(a.value);
        }
        return;
    }
    const ExtendedBits x = valueFrom(bytes);
    const ExtendedBits y = valueFrom(bytes);
    for (const Operation operation :
         {Operation::Add, Operation::Subtract, Operation::Multiply, Operation::Divide}) {
        const ExtendedBits result = native.compute(operation, x, y);
        check(result == mpfr.compute(operation, x, y), "the operations differ",
              std::to_string(static_cast<int>(operation)) + " " + describe(x) + " " + describe(y));
        checkValue(result);
    }
    checkValue(x);
    checkRules(x);
}

} // namespace
} // namespace tramelo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tramelo::fuzz::run(data, size);
    return 0;
}
