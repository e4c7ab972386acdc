// SPDX-License-Identifier: GPL-3.0-or-later
// The floating-point environment the converter's arithmetic relies on.
#pragma once

namespace tramelo {

// Puts the floating-point unit into the mode the conversions assume: every
// rounding to nearest (ties to even), no exception trapping (overflow is
// detected explicitly, underflow and inexact results are quiet), and where
// the x87 unit exists, its arithmetic rounded to a 64-bit significand (the
// native Extended computes on it; MPFR sets its own precision and rounding
// for every operation). This is the platform's default; a program calls it
// once at start-up so that a library that changed the mode cannot change a
// result.
void setUpNumericEnvironment() noexcept;

} // namespace tramelo
