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

class Service : public QObject, public Host {
    Q_OBJECT

public:
    Service(QDBusConnection bus, DecimalSeparator separator, QObject* parent = nullptr);

    // Exports both interfaces and takes the bus name; false (with a message on
    // standard error) when either fails, as when another instance owns it.
    bool start();

    [[nodiscard]] DecimalSeparator separator() const noexcept override { return separator_; }
    void renew() override;
    void openWindow() override;
    // Through Klipper when it is on the bus, else through a small helper on
    // the X display when there is one.
    void copyToClipboard(const QString& text) override;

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
