// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/numeric_environment.h"

#include <cfenv>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#define TRAMELO_HAS_X87 1
#endif

namespace tramelo {
namespace {

#ifdef TRAMELO_HAS_X87
// Precision control: extended (64-bit significand); rounding control: to
// nearest; all six exceptions masked.
constexpr fpu_control_t kPrecisionAndRounding = _FPU_EXTENDED | _FPU_RC_NEAREST;
// Together these settings cover both two-bit fields, precision (0x300) and rounding (0xC00), so
// clearing them leaves no old bit behind: 0x27F, double precision, becomes 0x07F and then 0x37F.
constexpr fpu_control_t kModeBits = _FPU_EXTENDED | _FPU_DOUBLE | _FPU_SINGLE | _FPU_RC_NEAREST |
                                    _FPU_RC_DOWN | _FPU_RC_UP | _FPU_RC_ZERO;
constexpr fpu_control_t kExceptionMasks =
    _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
#endif

} // namespace

// Changes the calling thread only, as the floating-point environment belongs to each thread.
void setUpNumericEnvironment() noexcept {
    // On x86-64 this also sets the rounding of SSE arithmetic, which the x87 control word below
    // doesn't govern.
    std::fesetround(FE_TONEAREST);
#ifdef TRAMELO_HAS_X87
    fpu_control_t word = 0;
    _FPU_GETCW(word);
    // The exception masks need no clearing first, since all six end up set; bits outside these
    // fields stay as read.
    word =
        static_cast<fpu_control_t>((word & ~kModeBits) | kPrecisionAndRounding | kExceptionMasks);
    _FPU_SETCW(word);
#endif
}

} // namespace tramelo
