// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformChoice.h"

#include <QtGlobal>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

namespace tramelo::ui {
namespace {

// Decides whether a GNOME session on Wayland should run the program through X11, and builds the
// argument list that tells Qt so. chosenPlatform returns an empty string, meaning no override, at
// the first condition that fails; the parsing helpers answer the single conditions. The overload
// without parameters supplies the real environment, file system and Qt version. QtCommandLine then
// puts a non-empty choice into the arguments.
bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// The number at the start of text, up to the first '.', or nullopt.
std::optional<int> leadingNumber(std::string_view& text) {
    const std::size_t end = std::min(text.find('.'), text.size());
    const std::string_view digits = text.substr(0, end);
    // At most four digits, so the sum below stays within 9999 and cannot overflow.
    if (!isDigits(digits) || digits.size() > 4) {
        return std::nullopt;
    }
    int number = 0;
    for (const char digit : digits) {
        number = number * 10 + (digit - '0');
    }
    // Drops the number and its dot, so that "6.4.2" becomes "4.2"; without a dot, min stops at the
    // end of the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    return number;
}

// Qt 6.8 and later draw title bars of GNOME's kind on Wayland.
bool drawsGnomeTitleBars(std::string_view qtVersion) {
    // The order matters: the first call strips the major number and the second reads what is left.
    // "6.10.1" gives 6 and 10, which rightly counts as later than 6.8.
    const std::optional<int> major = leadingNumber(qtVersion);
    const std::optional<int> minor = leadingNumber(qtVersion);
    if (!major || !minor) {
        return true; // unknown: leave the choice to Qt
    }
    return *major > 6 || (*major == 6 && *minor >= 8);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Compares whole entries of a colon-separated list: "ubuntu:GNOME" fails on its first entry and
// matches on its second.
bool isGnome(std::string_view desktops) {
    while (true) {
        const std::size_t end = std::min(desktops.find(':'), desktops.size());
        if (equalsIgnoringCase(desktops.substr(0, end), "GNOME")) {
            return true;
        }
        if (end == desktops.size()) {
            return false;
        }
        desktops.remove_prefix(end + 1);
    }
}

// The socket of a display of this machine, "[unix][/]:N[.S]" (the forms
// that reach the server through its Unix socket), or nullopt for another
// form: a host name, TCP, an unreadable value.
std::optional<std::string> localDisplaySocket(std::string_view display) {
    // For ":0.1" the host is empty, the number is "0" and the result is "/tmp/.X11-unix/X0".
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view host = display.substr(0, colon);
    if (!host.empty() && host != "unix" && host != "unix/") {
        return std::nullopt;
    }
    std::string_view rest = display.substr(colon + 1);
    const std::size_t dot = std::min(rest.find('.'), rest.size());
    const std::string_view number = rest.substr(0, dot);
    rest.remove_prefix(dot);
    // rest still starts with its dot here, so ":0." is refused for its empty screen number.
    if (!isDigits(number) || (!rest.empty() && !isDigits(rest.substr(1)))) {
        return std::nullopt;
    }
    return "/tmp/.X11-unix/X" + std::string(number);
}

bool isSetAndNotEmpty(const std::optional<std::string>& value) {
    return value.has_value() && !value->empty();
}

} // namespace

std::string chosenPlatform(const EnvironmentReader& environment, const PathExists& exists,
                           std::string_view qtVersion) {
    // A platform already chosen in the environment wins; an empty value counts as unset.
    if (isSetAndNotEmpty(environment("QT_QPA_PLATFORM"))) {
        return {};
    }
    const std::optional<std::string> desktops = environment("XDG_CURRENT_DESKTOP");
    if (!desktops || !isGnome(*desktops)) {
        return {};
    }
    const bool wayland = isSetAndNotEmpty(environment("WAYLAND_DISPLAY")) ||
                         environment("XDG_SESSION_TYPE") == std::optional<std::string>("wayland");
    if (!wayland) {
        return {};
    }
    const std::optional<std::string> display = environment("DISPLAY");
    const std::optional<std::string> socket = display ? localDisplaySocket(*display) : std::nullopt;
    // Without the socket there is no local X server to connect to, so Qt keeps its own choice.
    if (!socket || !exists(*socket)) {
        return {};
    }
    if (drawsGnomeTitleBars(qtVersion)) {
        return {};
    }
    // Qt tries the names in order, so Wayland remains the fallback if xcb cannot start.
    return "xcb;wayland";
}

std::string chosenPlatform() {
    return chosenPlatform(
        [](const char* name) -> std::optional<std::string> {
            const char* value =
                std::getenv(name); // NOLINT(concurrency-mt-unsafe): before any thread
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        },
        [](const std::string& path) {
            std::error_code error;
            // The error_code form returns false on a failed lookup instead of throwing.
            return std::filesystem::exists(path, error);
        },
        qVersion());
}

QtCommandLine::QtCommandLine(int argc, char** argv, std::string platform)
    : platform_(std::move(platform)) {
    // A negative argc would turn into a huge size in the cast, so it is raised to 0.
    const std::span<char*> given(argv, static_cast<std::size_t>(std::max(argc, 0)));
    arguments_.assign(given.begin(), given.end());
    // Qt's own option, which Qt also takes with two dashes, after the
    // program's name.
    const std::span<char*> options = given.empty() ? given : given.subspan(1);
    const bool named = std::any_of(options.begin(), options.end(), [](const char* argument) {
        const std::string_view word(argument);
        return word == "-platform" || word == "--platform";
    });
    if (!platform_.empty() && !named && !given.empty()) {
        // The list holds pointers, not copies, so platform_ must stay unchanged while the
        // arguments are in use.
        arguments_.insert(arguments_.begin() + 1, {option_.data(), platform_.data()});
    }
    // Counted before the closing null is added, since argc leaves out the null at argv[argc].
    count_ = static_cast<int>(arguments_.size());
    arguments_.push_back(nullptr);
}

} // namespace tramelo::ui
