// SPDX-License-Identifier: GPL-3.0-or-later
// Windows open at their designed positions, unless that would put part of a
// window off the screen, as at twice the scale on a small screen.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace tramelo::ui {

// Where a window's frame goes: where it is when it lies wholly on the
// available area, otherwise moved just enough to lie on it. A frame larger
// than the area is put at the area's top or left edge, so that its caption and
// menu stay reachable.
[[nodiscard]] QPoint placedOnScreen(const QRect& frame, const QRect& available);

// Shows window's frame at designed when it fits on its screen's available
// area, else as placedOnScreen moves it. Applied when the window is shown and
// again as soon as a window manager has put its frame around it (which makes
// the window larger); once the window has been activated, it is left where the
// user moves it.
void keepOnScreen(QWidget& window, QPoint designed);

} // namespace tramelo::ui
