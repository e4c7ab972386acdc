// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/catalogue.h"
#include "tramelo/numeric_environment.h"

#include <gtest/gtest.h>

#include <cfenv>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

namespace tramelo {
namespace {

// Each test puts the floating-point unit into another mode on purpose; the
// fixture gives the next test the mode it found, even when a check fails.
class NumericEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::fegetenv(&saved_), 0);
        // An overflow flag that an earlier test in this process left set
        // would trap as soon as a test unmasks the overflow exception.
        ASSERT_EQ(std::feclearexcept(FE_ALL_EXCEPT), 0);
    }
    void TearDown() override { std::fesetenv(&saved_); }

private:
    std::fenv_t saved_{};
};

TEST_F(NumericEnvironment, RestoresRoundingToNearest) {
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    setUpNumericEnvironment();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    // Rounded upwards, 1/3 would come out above the nearest double. The
    // quotient is stored as a double before it is compared: on i386 the x87
    // unit divides in its own extended format, and the unstored quotient
    // is that wider value, which no double equals.
    volatile double one = 1.0; // keep the arithmetic at run time
    volatile double third = one / 3.0;
    EXPECT_EQ(third, 0x1.5555555555555p-2);
}

#if defined(__x86_64__) || defined(__i386__)
fpu_control_t x87ControlWord() {
    fpu_control_t word = 0;
    _FPU_GETCW(word);
    return word;
}

// The x87 unit's own control word: precision, rounding and exception masks are
// each put back, whatever a library left there.
TEST_F(NumericEnvironment, RestoresTheX87ControlWord) {
    const fpu_control_t precision = _FPU_EXTENDED; // the field's mask, and its "extended" value
    const fpu_control_t rounding = _FPU_RC_ZERO;   // the field's mask
    const fpu_control_t masks =
        _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
    const fpu_control_t changed =
        static_cast<fpu_control_t>((x87ControlWord() & ~(precision | rounding | masks)) |
                                   _FPU_DOUBLE | _FPU_RC_UP | (masks & ~_FPU_MASK_OM));
    _FPU_SETCW(changed);
    ASSERT_EQ(x87ControlWord(), changed);

    setUpNumericEnvironment();
    const fpu_control_t word = x87ControlWord();
    EXPECT_EQ(word & precision, _FPU_EXTENDED);
    EXPECT_EQ(word & rounding, _FPU_RC_NEAREST);
    EXPECT_EQ(word & masks, masks);
}

TEST_F(NumericEnvironment, RestoresExtendedPrecisionOfTheX87) {
    const fpu_control_t doublePrecision =
        static_cast<fpu_control_t>((x87ControlWord() & ~_FPU_EXTENDED) | _FPU_DOUBLE);
    _FPU_SETCW(doublePrecision);

    setUpNumericEnvironment();
    // With a 64-bit significand, 1 ft is exactly 12 in: 0.3048 / 0.0254
    // rounded to 53 bits first would give 12.000000000000002.
    const Unit* foot = findUnit(Category::Length, "ft");
    const Unit* inch = findUnit(Category::Length, "in");
    ASSERT_NE(foot, nullptr);
    ASSERT_NE(inch, nullptr);
    const double base = toBase(*foot, Extended(1.0)).toDouble();
    EXPECT_EQ(fromBase(*inch, base).toDouble(), 12.0);
}
#endif

} // namespace
} // namespace tramelo
