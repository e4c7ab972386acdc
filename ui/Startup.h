// SPDX-License-Identifier: GPL-3.0-or-later
// Running the desktop program once its application object exists.
#pragma once

namespace tramelo::ui {

// What the desktop knows the program by: the name "Tramelo" (only the name: a
// display name would be appended to every window title), its desktop entry
// org.example.Tramelo (which a Wayland compositor matches the windows with,
// for their icon and task bar entry), and the window icon, with its drawing at
// twice the size for screens at twice the scale or more.
void setUpApplicationIdentity();

// Shows the main window with the focus in the input box and runs the event
// loop until the main window is closed, whatever other windows (about windows)
// are still open; those are deleted before returning. Returns the event
// loop's exit code, 0 after a normal close.
int runMainWindow();

} // namespace tramelo::ui
