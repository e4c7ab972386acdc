// SPDX-License-Identifier: GPL-3.0-or-later
// scanNumber allocates nothing, whatever text it is given: it is the reader
// that the window runs on every conversion and that must not fail for lack of
// memory. Its own program, since it replaces the global operator new.
#include "tramelo/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>
#include <string>

// GCC takes the replaced operator new and delete, seen together with their
// inlined callers, for a mismatched pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

bool counting = false;
std::size_t allocations = 0;

} // namespace

// Counts the allocations made while `counting` is set.
void* operator new(std::size_t size) {
    if (counting) {
        ++allocations;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept {
    std::free(memory);
}

namespace tramelo {
namespace {

std::size_t allocationsOf(std::string_view text) {
    allocations = 0;
    counting = true;
    const ReadResult result = scanNumber(text, DecimalSeparator());
    counting = false;
    (void)result;
    return allocations;
}

TEST(ScanNumber, AllocatesNothing) {
    const std::string zeros4000(4000, '0');
    const std::string digits4933(4933, '7');
    const std::array<std::string, 9> texts{
        "1609.344",
        "  -12345.678901234567890123e-12  ",
        "abc",
        // Long digit strings, up to the longest D that can be in range.
        "18446744073709551617." + zeros4000 + "1",
        "1" + std::string(4932, '0') + "e-4932",
        "." + digits4933 + "e-4000",
        digits4933,
        // Beyond it, and a megabyte of digits.
        digits4933 + "7",
        std::string(1 << 20, '9'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40) + (text.size() > 40 ? "..." : ""));
        EXPECT_EQ(allocationsOf(text), 0U);
    }
    // The counting itself works.
    counting = true;
    allocations = 0;
    const std::string copy(digits4933);
    counting = false;
    EXPECT_EQ(copy, digits4933);
    EXPECT_EQ(allocations, 1U);
}

} // namespace
} // namespace tramelo
