// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadableColours.h"

#include <algorithm>
#include <cmath>

namespace tramelo::ui {
namespace {

// An sRGB component (0 to 1) in linear light, by WCAG 2's formula.
double linear(double component) {
    return component <= 0.03928 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

// The colour a fraction of the way from one colour to another.
QColor mix(const QColor& from, const QColor& to, double fraction) {
    const auto blend = [fraction](int a, int b) {
        // The signed difference lets a component move up or down; with a fraction from 0 to 1 the
        // result stays between a and b.
        return static_cast<int>(std::lround(a + (b - a) * fraction));
    };
    return {blend(from.red(), to.red()), blend(from.green(), to.green()),
            blend(from.blue(), to.blue())};
}

} // namespace

double relativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter colour goes on top, so the arguments' order doesn't matter. The 0.05 terms keep
    // black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& background, std::initializer_list<QColor> candidates) {
    for (const QColor& candidate : candidates) {
        if (contrastRatio(candidate, background) >= kMinimumContrast) {
            return candidate;
        }
    }
    // An empty list would make this read out of bounds.
    const QColor last = *(candidates.end() - 1);
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const QColor target =
        contrastRatio(white, background) >= contrastRatio(black, background) ? white : black;
    constexpr int kSteps = 20;
    // Step 0 is the candidate just rejected, and step 20 would be target itself. Black on black
    // moves towards white: step 9 (grey 115) reaches about 4.4, step 10 (grey 128) about 5.3 and
    // is returned.
    for (int step = 1; step < kSteps; ++step) {
        const QColor moved = mix(last, target, static_cast<double>(step) / kSteps);
        if (contrastRatio(moved, background) >= kMinimumContrast) {
            return moved;
        }
    }
    return target;
}

} // namespace tramelo::ui
