// SPDX-License-Identifier: GPL-3.0-or-later
// The search provider's process: owns the bus name, exports the GNOME Shell
// and KRunner interfaces, carries out their actions, and ends when idle.
#pragma once

#include "interfaces.h"
#include "tramelo/number_text.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace tramelo::search {

inline constexpr auto kBusName = "org.example.Tramelo.SearchProvider";
inline constexpr auto kGnomeObjectPath = "/org/example/Tramelo/SearchProvider";
inline constexpr auto kKRunnerObjectPath = "/runner";

// D-Bus activation starts the process for a call; it ends this long after
// the last one.
inline constexpr std::chrono::milliseconds kIdleTimeout{10'000};

class Service : public QObject {
    Q_OBJECT

public:
    Service(QDBusConnection bus, DecimalSeparator separator, QObject* parent = nullptr);

    // Exports both interfaces and takes the bus name; false (with a message on
    // standard error) when either fails, as when another instance owns it.
    bool start();

    // Every call counts as activity: the idle time starts again.
    void renew();

    // Held by a call while it runs: the idle time starts again when the call
    // begins and when it has been answered, so that a long call is never
    // followed at once by the end of the process.
    class Activity {
    public:
        explicit Activity(Service& service) : service_(service) { service_.renew(); }
        ~Activity() { service_.renew(); }
        Activity(const Activity&) = delete;
        Activity& operator=(const Activity&) = delete;
        Activity(Activity&&) = delete;
        Activity& operator=(Activity&&) = delete;

    private:
        Service& service_;
    };

    [[nodiscard]] DecimalSeparator separator() const noexcept { return separator_; }

    // Starts the installed window, detached, in its normal start state.
    static void openWindow();

    // Puts text on the clipboard: through Klipper when it is on the bus, else
    // through a small helper on the X display when there is one.
    void copyToClipboard(const QString& text);

private:
    void leave();

    QDBusConnection bus_;
    DecimalSeparator separator_;
    // The exported objects; they only hold this service.
    GnomeSearchProvider gnome_{*this};
    KRunnerRunner runner_{*this};
    QTimer idle_;
    // From giving up the bus name to the end of the process.
    QTimer quit_;
    bool leaving_ = false;
};

} // namespace tramelo::search
