// SPDX-License-Identifier: GPL-3.0-or-later
// scanNumber allocates nothing, whatever text it is given: it is the reader
// that the window runs on every conversion and that must not fail for lack of
// memory. Its own program, since it replaces the global operator new.
#include "tramelo/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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

// Every allocation function below takes its memory from malloc or
// aligned_alloc and every deallocation function gives it back with free, so
// a program whose libraries allocate through any form of new (GoogleTest
// itself uses the nothrow one) and free through any form of delete pairs
// them correctly, also under AddressSanitizer's check of matching pairs.
void* allocate(std::size_t size) noexcept {
    if (counting) {
        ++allocations;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    if (counting) {
        ++allocations;
    }
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size == 0 ? align : (size + align - 1) / align * align);
    return std::aligned_alloc(align, rounded);
}

void* orThrow(void* memory) {
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

} // namespace

// Count the allocations made while `counting` is set.
void* operator new(std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new[](std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return orThrow(allocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return orThrow(allocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment,
                   const std::nothrow_t& /*tag*/) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& /*tag*/) noexcept {
    return allocateAligned(size, alignment);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t /*size*/) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t /*size*/) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t /*alignment*/) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t /*alignment*/) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t /*size*/,
                       std::align_val_t /*alignment*/) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t /*alignment*/,
                     const std::nothrow_t& /*tag*/) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t /*alignment*/,
                       const std::nothrow_t& /*tag*/) noexcept {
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

// Each form of new is counted once, and what it gives is aligned as asked
// and freed by its own form of delete (AddressSanitizer checks the pairs).
TEST(AllocationCounting, CountsEveryFormOfNew) {
    constexpr auto wide = std::align_val_t{64};
    struct Form {
        const char* name;
        void* (*make)();
        void (*release)(void*);
        std::size_t alignment;
    };
    const std::array<Form, 8> forms{{
        {"new", [] { return ::operator new(24); }, [](void* p) { ::operator delete(p, 24); }, 1},
        {"new[]", [] { return ::operator new[](24); }, [](void* p) { ::operator delete[](p); }, 1},
        {"new nothrow", [] { return ::operator new(24, std::nothrow); },
         [](void* p) { ::operator delete(p, std::nothrow); }, 1},
        {"new[] nothrow", [] { return ::operator new[](24, std::nothrow); },
         [](void* p) { ::operator delete[](p, std::nothrow); }, 1},
        {"new aligned", [] { return ::operator new(24, wide); },
         [](void* p) { ::operator delete(p, 24, wide); }, 64},
        {"new[] aligned", [] { return ::operator new[](24, wide); },
         [](void* p) { ::operator delete[](p, wide); }, 64},
        {"new aligned nothrow", [] { return ::operator new(24, wide, std::nothrow); },
         [](void* p) { ::operator delete(p, wide, std::nothrow); }, 64},
        {"new[] aligned nothrow", [] { return ::operator new[](24, wide, std::nothrow); },
         [](void* p) { ::operator delete[](p, wide, std::nothrow); }, 64},
    }};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        allocations = 0;
        counting = true;
        void* memory = form.make();
        counting = false;
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % form.alignment, 0U);
        EXPECT_EQ(allocations, 1U);
        form.release(memory);
    }
}

} // namespace
} // namespace tramelo
