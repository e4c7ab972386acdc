// SPDX-License-Identifier: GPL-3.0-or-later
// The windows follow the desktop's light or dark style: under a preference
// for dark, the application palette is a dark one (darkPalette()); under no
// preference or one for light, it is the style's own light palette.
//
// Where the preference comes from: the Qt that runs, when it reports a colour
// scheme itself (QStyleHints::colorScheme, Qt 6.5 and later, not Unknown);
// otherwise the desktop portal's setting org.freedesktop.appearance
// color-scheme (org.freedesktop.portal.Settings on the session bus), read
// once at start and followed through its SettingChanged signal. The portal's
// value is a uint32: 0 no preference, 1 dark, 2 light. Any other type or
// value, an error, or no answer counts as no preference.
//
// What wins over it, where the program leaves the palette alone:
//  - QT_QPA_PLATFORMTHEME set and not empty, or Qt's -platformtheme option:
//    the user chose a platform theme (qt6ct, KDE's, GTK's), which brings its
//    own palette or none by the user's choice;
//  - a desktop named KDE in XDG_CURRENT_DESKTOP: Qt loads KDE's platform
//    theme there, which gives KDE's colour scheme;
//  - an application palette at start that is not the style's own: a
//    platform theme or something else set one;
//  - a palette set by anything else while running (paletteSetOver()): from
//    then on the program changes nothing.
#pragma once

#include "PlatformChoice.h"

#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QVariant>

#include <chrono>
#include <span>

class QDBusVariant;
class QDBusPendingCallWatcher;

namespace tramelo::ui {

enum class ColourScheme { NoPreference, Dark, Light };

// The scheme a portal's color-scheme value stands for: a uint32 of 0, 1 or
// 2; anything else is no preference.
[[nodiscard]] ColourScheme colourSchemeFromPortal(const QVariant& value);

// Whether the program is to follow the desktop's preference itself, from the
// environment and the command line (before Qt takes its options out of it):
// false where a platform theme chosen by the user or KDE's comes first (see
// above).
[[nodiscard]] bool followsDesktopColourScheme(const EnvironmentReader& environment,
                                              std::span<char* const> arguments);

// Whether a palette was set over the one the program left, `left` being the
// application's palette as read right after: a role set that wasn't or unset
// that was, or a set role of another colour. The roles left unset take their
// colours from the platform theme and the style, and Qt changes them itself
// when the theme changes (Qt 6.11's GNOME theme does so once it learns the
// desktop's colour scheme, soon after start): that is no one else's palette.
[[nodiscard]] bool paletteSetOver(const QPalette& current, const QPalette& left);

// The palette under a dark preference: every text role readable on each of
// the grounds it is drawn on (WCAG contrast 4.5 or more), in every colour
// group, for the Fusion style.
[[nodiscard]] QPalette darkPalette();

// Follows the preference for the running application. Start it once the
// application object exists and before the first window is shown.
class ColourSchemeFollower final : public QObject {
    Q_OBJECT

public:
    // How long start() waits for the portal's answer at most.
    static constexpr std::chrono::milliseconds kStartWait{300};

    // bus: where the portal is asked; a disconnected one asks nothing.
    explicit ColourSchemeFollower(const QDBusConnection& bus, QObject* parent = nullptr);

    // Reads the preference and applies it before returning, waiting for the
    // portal at most `wait`. An answer that comes later is applied when it
    // comes. Does nothing when the application's palette is not the style's
    // own.
    void start(std::chrono::milliseconds wait = kStartWait);

    // The scheme whose palette is applied: Dark, or NoPreference for the
    // light palette.
    [[nodiscard]] ColourScheme applied() const noexcept {
        return darkApplied_ ? ColourScheme::Dark : ColourScheme::NoPreference;
    }

    // Whether it still follows: false before start() and once a palette was
    // set by someone else.
    [[nodiscard]] bool following() const noexcept { return following_; }

signals:
    // The portal's first answer came (or the call failed).
    void answered();

private slots:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void read(bool oldInterface);
    void readFinished(QDBusPendingCallWatcher* call, bool oldInterface);
    void request(ColourScheme scheme);
    void apply();
    void stop();

    QDBusConnection bus_;
    QPalette lightPalette_;
    // The application's palette as it was right after the program set it.
    QPalette appliedPalette_;
    ColourScheme wanted_ = ColourScheme::NoPreference;
    bool following_ = false;
    bool darkApplied_ = false;
    bool applyQueued_ = false;
    bool answered_ = false;
    // The running Qt reports a scheme: the portal is not asked or listened to.
    bool qtReports_ = false;
};

// Sets up following for this process, whose command line as main() got it is
// arguments, when followsDesktopColourScheme() says so for its environment:
// the follower lives with the application object. Without a session bus (no
// DBUS_SESSION_BUS_ADDRESS and no bus socket in XDG_RUNTIME_DIR) the portal
// is not asked.
void followDesktopColourScheme(std::span<char* const> arguments);

} // namespace tramelo::ui
