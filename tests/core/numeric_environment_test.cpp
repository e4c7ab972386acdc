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
    void SetUp() override { ASSERT_EQ(std::fegetenv(&saved_), 0); }
    void TearDown() override { std::fesetenv(&saved_); }

private:
    std::fenv_t saved_{};
};

TEST_F(NumericEnvironment, RestoresRoundingToNearest) {
    std::fesetround(FE_UPWARD);
    EXPECT_FALSE(numericEnvironmentIsSetUp());
    setUpNumericEnvironment();
    EXPECT_TRUE(numericEnvironmentIsSetUp());
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

#if defined(__x86_64__) || defined(__i386__)
TEST_F(NumericEnvironment, RestoresExtendedPrecisionOfTheX87) {
    fpu_control_t word = 0;
    _FPU_GETCW(word);
    const fpu_control_t doublePrecision =
        static_cast<fpu_control_t>((word & ~_FPU_EXTENDED) | _FPU_DOUBLE);
    _FPU_SETCW(doublePrecision);
    EXPECT_FALSE(numericEnvironmentIsSetUp());

    setUpNumericEnvironment();
    EXPECT_TRUE(numericEnvironmentIsSetUp());
    // With a 64-bit significand, 1 ft is exactly 12 in: 0.3048 / 0.0254
    // rounded to 53 bits first would give 12.000000000000002.
    const Unit* foot = findUnit(Category::Length, "ft");
    const Unit* inch = findUnit(Category::Length, "in");
    ASSERT_NE(foot, nullptr);
    ASSERT_NE(inch, nullptr);
    volatile long double one = 1.0L; // keep the arithmetic at run time
    const auto base = static_cast<double>(toBase(*foot, one));
    EXPECT_EQ(static_cast<double>(fromBase(*inch, base)), 12.0);
}
#endif

} // namespace
} // namespace tramelo
