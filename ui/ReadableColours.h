// SPDX-License-Identifier: GPL-3.0-or-later
// Text colours that stay readable under any colour scheme. The windows' design
// fixes a few colours (the result box's cream ground, the about window's
// black caption and blue links) for a light scheme. Each is kept wherever it
// is readable on what lies behind it, as under a light scheme; where it is
// not (a dark scheme), a readable counterpart takes its place.
#pragma once

#include <QColor>

#include <initializer_list>

namespace tramelo::ui {

// Readable: the contrast ratio that WCAG 2 asks of normal text (level AA).
inline constexpr double kMinimumContrast = 4.5;

// The designed colours.
inline constexpr QColor kCream{255, 251, 240};         // the result box's ground
inline constexpr QColor kCaptionBlack{0, 0, 0};        // "WWW stránky autora programu:"
inline constexpr QColor kLinkBlue{0, 0, 255};          // the about window's two links
inline constexpr QColor kLightLinkBlue{138, 180, 248}; // links on a dark ground

// The relative luminance of an sRGB colour as WCAG 2 defines it: 0 for black
// to 1 for white.
[[nodiscard]] double relativeLuminance(const QColor& colour);

// The WCAG 2 contrast ratio of two colours, from 1 (equal) to 21 (black and
// white), whichever is the lighter.
[[nodiscard]] double contrastRatio(const QColor& a, const QColor& b);

// The first of candidates (at least one) that is readable on background.
// When none is, the last one is moved step by step towards white or black,
// whichever stands out more from background, until it is readable; that
// always ends, since on any ground white or black reaches a ratio above 4.5.
[[nodiscard]] QColor readableOn(const QColor& background, std::initializer_list<QColor> candidates);

} // namespace tramelo::ui
