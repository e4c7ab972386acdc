// SPDX-License-Identifier: GPL-3.0-or-later
// Which of Qt's window-system platforms the desktop program runs on: decided
// once, at start, before the application object exists (the application
// object starts the platform it is given, and it can't be changed after).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramelo::ui {

// A variable of the environment: its value, or nullopt when it is not set.
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

// Whether something exists at a path of the file system.
using PathExists = std::function<bool(const std::string& path)>;

// The platform for Qt to start, in the notation of Qt's -platform option, or
// an empty string when Qt is left to choose as it does by itself.
//
// GNOME's compositor draws no title bars for Wayland windows, and Qt before
// 6.8 then draws one of its own that looks like no other window there and
// offers a maximise button regardless of the window's flags. Through
// Xwayland the window gets GNOME's own title bar. So the choice is
// "xcb;wayland" (X11, or Wayland should no X server answer after all) when
// all of these hold, and Qt's own choice otherwise:
//  - QT_QPA_PLATFORM is unset or empty: the user has not chosen (Qt, too,
//    takes an empty value for no choice);
//  - a desktop named in XDG_CURRENT_DESKTOP, a list separated by ':', is
//    "GNOME" in any case ("GNOME", "ubuntu:GNOME", "GNOME-Classic:GNOME");
//  - the session is Wayland, as Qt itself tells it: WAYLAND_DISPLAY is set,
//    or XDG_SESSION_TYPE is "wayland" (without either Qt starts X11 anyway);
//  - Xwayland is there: DISPLAY names a display of this machine (":0",
//    ":1.0", "unix:0") whose socket /tmp/.X11-unix/X<n> exists. A display
//    on another host (forwarded through ssh) is not the session's Xwayland;
//  - the Qt that runs, qtVersion as qVersion() gives it ("6.4.2"), is older
//    than 6.8, which brings GNOME-like title bars for Wayland. It is the Qt
//    the program runs with, which may be newer than the one it was built
//    with; a version that can't be read leaves the choice to Qt.
// Everywhere else the program stays on Wayland: KDE Plasma and other
// compositors draw their own frames for Qt's Wayland windows.
[[nodiscard]] std::string chosenPlatform(const EnvironmentReader& environment,
                                         const PathExists& exists, std::string_view qtVersion);

// The same for this process: its environment, its file system and the Qt it
// runs with.
[[nodiscard]] std::string chosenPlatform();

// The command line for the application object: the program's own, with
// "-platform PLATFORM" after the program's name when a platform is given and
// the command line names none itself. Qt reads the option (it counts before
// QT_QPA_PLATFORM) and takes both words out again, so the program sees its
// arguments as they were; and unlike a changed environment, the choice does
// not reach the programs that the program starts (the help page's opener).
// Qt keeps the count and the array for the application object's lifetime:
// this object must outlive it.
class QtCommandLine {
public:
    QtCommandLine(int argc, char** argv, std::string platform);

    QtCommandLine(const QtCommandLine&) = delete;
    QtCommandLine& operator=(const QtCommandLine&) = delete;
    QtCommandLine(QtCommandLine&&) = delete;
    QtCommandLine& operator=(QtCommandLine&&) = delete;
    ~QtCommandLine() = default;

    [[nodiscard]] int& argc() noexcept { return count_; }
    [[nodiscard]] char** argv() noexcept { return arguments_.data(); }

private:
    std::string option_{"-platform"};
    std::string platform_;
    // The arguments, then a null pointer, as main() gets them.
    std::vector<char*> arguments_;
    int count_ = 0;
};

} // namespace tramelo::ui
