// SPDX-License-Identifier: GPL-3.0-or-later
// A double as the shortest text that reads back as exactly that double: the
// text std::to_chars(first, last, value) writes, byte for byte, but for most
// doubles of everyday size in a fraction of its time.
#pragma once

namespace tramelo::cli {

// The longest text writeShortest writes: "-2.2250738585072014e-308".
inline constexpr int kShortestDoubleMaxChars = 24;

// Writes value at out, which has room for kShortestDoubleMaxChars; returns
// the end of the text. The bytes of that room past the end may be
// overwritten too. Never looks at the locale.
char* writeShortest(char* out, double value) noexcept;

} // namespace tramelo::cli
