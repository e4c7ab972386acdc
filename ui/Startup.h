// SPDX-License-Identifier: GPL-3.0-or-later
// Running the desktop program once its application object exists.
#pragma once

namespace tramelo::ui {

// Shows the main window with the focus in the input box and runs the event
// loop until the main window is closed, whatever other windows (about windows)
// are still open; those are deleted before returning. Returns the event
// loop's exit code, 0 after a normal close.
int runMainWindow();

} // namespace tramelo::ui
