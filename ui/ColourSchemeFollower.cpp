// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColourSchemeFollower.h"

#include <QApplication>
#include <QColor>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaType>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tramelo::ui {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColourSchemeKey = QStringLiteral("color-scheme");

// How long a read may take before it counts as failed; start() waits for
// much less, and a later answer is still applied.
constexpr int kReadTimeoutMs = 3000;

constexpr std::array kGroups{QPalette::Active, QPalette::Inactive, QPalette::Disabled};

bool sameColours(const QPalette& a, const QPalette& b) {
    for (const QPalette::ColorGroup group : kGroups) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            if (a.color(group, colourRole) != b.color(group, colourRole)) {
                return false;
            }
        }
    }
    return true;
}

bool containsDesktop(std::string_view desktops, std::string_view wanted) {
    while (true) {
        const std::size_t end = std::min(desktops.find(':'), desktops.size());
        const std::string_view desktop = desktops.substr(0, end);
        if (std::equal(desktop.begin(), desktop.end(), wanted.begin(), wanted.end(),
                       [](char x, char y) {
                           return std::toupper(static_cast<unsigned char>(x)) ==
                                  std::toupper(static_cast<unsigned char>(y));
                       })) {
            return true;
        }
        if (end == desktops.size()) {
            return false;
        }
        desktops.remove_prefix(end + 1);
    }
}

std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe): the GUI thread only
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// A session bus to connect to, as libdbus finds one, without starting one:
// its address in the environment, or the bus socket of the user's runtime
// folder. (Without either, connecting would try to launch a bus.)
bool sessionBusExists() {
    const std::optional<std::string> address = environmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address && !address->empty()) {
        return true;
    }
    const std::optional<std::string> runtime = environmentVariable("XDG_RUNTIME_DIR");
    if (!runtime || runtime->empty()) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_socket(std::filesystem::path(*runtime) / "bus", error);
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
ColourScheme fromQt(Qt::ColorScheme scheme) {
    switch (scheme) {
    case Qt::ColorScheme::Dark:
        return ColourScheme::Dark;
    case Qt::ColorScheme::Light:
        return ColourScheme::Light;
    default:
        return ColourScheme::NoPreference;
    }
}
#endif

} // namespace

ColourScheme colourSchemeFromPortal(const QVariant& value) {
    if (value.metaType().id() != QMetaType::UInt) {
        return ColourScheme::NoPreference;
    }
    switch (value.toUInt()) {
    case 1:
        return ColourScheme::Dark;
    case 2:
        return ColourScheme::Light;
    default:
        return ColourScheme::NoPreference;
    }
}

bool followsDesktopColourScheme(const EnvironmentReader& environment,
                                std::span<char* const> arguments) {
    const std::optional<std::string> theme = environment("QT_QPA_PLATFORMTHEME");
    if (theme && !theme->empty()) {
        return false;
    }
    // Qt's own option, with one dash or two, after the program's name.
    const auto options = arguments.empty() ? arguments : arguments.subspan(1);
    if (std::any_of(options.begin(), options.end(), [](const char* argument) {
            const std::string_view word(argument);
            return word == "-platformtheme" || word == "--platformtheme";
        })) {
        return false;
    }
    const std::optional<std::string> desktops = environment("XDG_CURRENT_DESKTOP");
    return !desktops || !containsDesktop(*desktops, "KDE");
}

bool paletteSetOver(const QPalette& current, const QPalette& left) {
    for (const QPalette::ColorGroup group : kGroups) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            const bool set = left.isBrushSet(group, colourRole);
            if (current.isBrushSet(group, colourRole) != set) {
                return true;
            }
            if (set && current.color(group, colourRole) != left.color(group, colourRole)) {
                return true;
            }
        }
    }
    return false;
}

QPalette darkPalette() {
    // Grey grounds a little apart (window and buttons, the lower text boxes,
    // the bevels' lights and shadows), white text, a blue highlight dark
    // enough for white text, light blue and violet links. Disabled text is a
    // grey still readable on every ground.
    const QColor window(53, 53, 53);
    const QColor base(42, 42, 42);
    const QColor text(255, 255, 255);
    const QColor disabledText(168, 168, 168);
    const QColor highlight(30, 90, 160);
    QPalette palette(window);
    for (const QPalette::ColorGroup group : kGroups) {
        const bool disabled = group == QPalette::Disabled;
        const QColor foreground = disabled ? disabledText : text;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, foreground);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, QColor(58, 58, 58));
        palette.setColor(group, QPalette::Text, foreground);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::ButtonText, foreground);
        palette.setColor(group, QPalette::BrightText, text);
        palette.setColor(group, QPalette::Light, QColor(80, 80, 80));
        palette.setColor(group, QPalette::Midlight, QColor(66, 66, 66));
        palette.setColor(group, QPalette::Mid, QColor(40, 40, 40));
        palette.setColor(group, QPalette::Dark, QColor(30, 30, 30));
        palette.setColor(group, QPalette::Shadow, QColor(15, 15, 15));
        palette.setColor(group, QPalette::Highlight, disabled ? window : highlight);
        palette.setColor(group, QPalette::HighlightedText, foreground);
        palette.setColor(group, QPalette::Link, QColor(138, 180, 248));
        palette.setColor(group, QPalette::LinkVisited, QColor(197, 138, 249));
        palette.setColor(group, QPalette::ToolTipBase, QColor(64, 64, 64));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, QColor(168, 168, 168));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        palette.setColor(group, QPalette::Accent, disabled ? window : highlight);
#endif
    }
    return palette;
}

ColourSchemeFollower::ColourSchemeFollower(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {}

void ColourSchemeFollower::start(std::chrono::milliseconds wait) {
    // A palette other than the style's own came from a platform theme or
    // was set: it stays.
    lightPalette_ = QApplication::palette();
    if (!sameColours(lightPalette_, QApplication::style()->standardPalette())) {
        return;
    }
    appliedPalette_ = lightPalette_;
    following_ = true;

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QStyleHints* hints = QGuiApplication::styleHints();
    // Qt may come to know the scheme only after start (Qt 6.11's GNOME theme
    // reads the portal itself, its answer comes with the event loop); from
    // then on Qt's word is taken. Once Qt reported a scheme, Unknown is the
    // desktop's "no preference" (Qt 6.11 reports it so for GNOME's default).
    connect(hints, &QStyleHints::colorSchemeChanged, this, [this](Qt::ColorScheme scheme) {
        if (scheme == Qt::ColorScheme::Unknown && !qtReports_) {
            return;
        }
        qtReports_ = true;
        request(fromQt(scheme));
    });
    if (hints->colorScheme() != Qt::ColorScheme::Unknown) {
        qtReports_ = true;
        wanted_ = fromQt(hints->colorScheme());
        apply();
        return;
    }
#endif

    if (!bus_.isConnected()) {
        return;
    }
    // From any sender: only the portal speaks this interface at this path.
    // (Naming the service would make Qt ask the bus for its owner and wait.)
    // Qt finds the slot by its parameters' type names, which it knows only
    // once the type is registered; without that the connection is refused.
    qRegisterMetaType<QDBusVariant>();
    bus_.connect(QString(), kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"),
                 QStringLiteral("ssv"), this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(false);
    if (!answered_) {
        QEventLoop loop;
        QTimer::singleShot(wait, &loop, &QEventLoop::quit);
        connect(this, &ColourSchemeFollower::answered, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    apply();
}

void ColourSchemeFollower::read(bool oldInterface) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kSettingsInterface,
        oldInterface ? QStringLiteral("Read") : QStringLiteral("ReadOne"));
    call << kAppearance << kColourSchemeKey;
    // One round trip to the bus where there is no portal: it answers at once
    // that no one has the name and none can be started. A portal that is
    // installed but not yet running is started by the bus, which takes about
    // a tenth of a second, once per session; start() waits for that no
    // longer than for any answer.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kReadTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, oldInterface](QDBusPendingCallWatcher* finished) {
                readFinished(finished, oldInterface);
            });
}

void ColourSchemeFollower::readFinished(QDBusPendingCallWatcher* call, bool oldInterface) {
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // Portals before ReadOne have only Read.
        if (!oldInterface && call->error().type() == QDBusError::UnknownMethod) {
            read(true);
            return;
        }
    } else if (reply.arguments().size() == 1 && !qtReports_) {
        // ReadOne answers the value in a variant; Read in a variant within
        // a variant.
        QVariant value = reply.arguments().constFirst();
        for (int level = 0; level < (oldInterface ? 2 : 1); ++level) {
            if (value.metaType() != QMetaType::fromType<QDBusVariant>()) {
                value = QVariant();
                break;
            }
            value = value.value<QDBusVariant>().variant();
        }
        request(colourSchemeFromPortal(value));
    }
    if (!answered_) {
        answered_ = true;
        emit answered();
    }
}

void ColourSchemeFollower::settingChanged(const QString& nameSpace, const QString& key,
                                          const QDBusVariant& value) {
    if (qtReports_ || nameSpace != kAppearance || key != kColourSchemeKey) {
        return;
    }
    request(colourSchemeFromPortal(value.variant()));
}

// Changes are applied once the events at hand are handled: a burst of them
// repaints the windows once, for the last.
void ColourSchemeFollower::request(ColourScheme scheme) {
    wanted_ = scheme;
    if (!applyQueued_) {
        applyQueued_ = true;
        QTimer::singleShot(0, this, &ColourSchemeFollower::apply);
    }
}

void ColourSchemeFollower::apply() {
    applyQueued_ = false;
    const bool dark = wanted_ == ColourScheme::Dark;
    if (!following_ || dark == darkApplied_) {
        return;
    }
    if (paletteSetOver(QApplication::palette(), appliedPalette_)) {
        stop();
        return;
    }
    darkApplied_ = dark;
    QApplication::setPalette(dark ? darkPalette() : lightPalette_);
    // As Qt keeps it: the roles the palette set, the others resolved.
    appliedPalette_ = QApplication::palette();
}

void ColourSchemeFollower::stop() {
    following_ = false;
    bus_.disconnect(QString(), kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"),
                    QStringLiteral("ssv"), this,
                    SLOT(settingChanged(QString, QString, QDBusVariant)));
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    disconnect(QGuiApplication::styleHints(), nullptr, this, nullptr);
#endif
}

void followDesktopColourScheme(std::span<char* const> arguments) {
    if (!followsDesktopColourScheme(environmentVariable, arguments)) {
        return;
    }
    const QDBusConnection bus = sessionBusExists()
                                    ? QDBusConnection::sessionBus()
                                    : QDBusConnection(QStringLiteral("tramelo-no-bus"));
    auto* follower = new ColourSchemeFollower(bus, QCoreApplication::instance());
    follower->start();
}

} // namespace tramelo::ui
