// SPDX-License-Identifier: GPL-3.0-or-later
// A window of fixed size is never maximised, whoever asks.
#pragma once

class QWidget;

namespace tramelo::ui {

// Keeps window out of the maximised state. Its flags offer no maximise
// button, but a request can still arrive: from a title bar that Qt draws
// itself (on Wayland, Qt 6.4 draws the button whatever the flags say), from
// a window manager or compositor that maximises anyway, or from the program.
// Maximising would mark the window maximised and move it to the corner of
// the screen (or, under some window managers, stretch it): as soon as the
// window reports the maximised state, the normal state is asked for again,
// and the window system puts the window back where it was, as it does with
// every window that leaves the maximised state. Full screen and minimised
// states are left alone.
void keepUnmaximised(QWidget& window);

} // namespace tramelo::ui
