// SPDX-License-Identifier: GPL-3.0-or-later
// The floating-point environment the converter's arithmetic relies on.
#pragma once

namespace tramelo {

// Puts the floating-point unit into the mode the conversions assume: x87
// arithmetic rounded to a 64-bit significand, every rounding to nearest (ties
// to even), no exception trapping (overflow is detected explicitly, underflow
// and inexact results are quiet). This is the platform's default; a program
// calls it once at start-up so that a library that changed the mode cannot
// change a result.
void setUpNumericEnvironment() noexcept;

} // namespace tramelo
