// SPDX-License-Identifier: GPL-3.0-or-later
// The two exported D-Bus interfaces. Every method answers at once from the
// conversion core; a query that is no conversion gets an empty answer, never
// a D-Bus error, and nothing is kept from one call to the next.
#pragma once

#include "krunner_types.h"
#include "tramelo/number_text.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tramelo::search {

// The process that exports the interfaces, as they use it.
class Host {
public:
    Host() = default;
    virtual ~Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    Host(Host&&) = delete;
    Host& operator=(Host&&) = delete;

    // The decimal separator that queries are read and answered with.
    [[nodiscard]] virtual DecimalSeparator separator() const noexcept = 0;

    // Every call counts as activity: the idle time starts again.
    virtual void renew() = 0;

    // Starts the installed window, detached, in its normal start state.
    virtual void openWindow() = 0;

    // Puts text on the clipboard.
    virtual void copyToClipboard(const QString& text) = 0;
};

// org.gnome.Shell.SearchProvider2, for GNOME Shell's overview.
class GnomeSearchProvider : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")

public:
    explicit GnomeSearchProvider(Host& host);

public Q_SLOTS:
    QStringList GetInitialResultSet(const QStringList& terms);
    // Computed from the terms alone, as a first search would be.
    QStringList GetSubsearchResultSet(const QStringList& previousResults, const QStringList& terms);
    QList<QVariantMap> GetResultMetas(const QStringList& identifiers);
    // The Shell copies the result's clipboardText itself; nothing else to do.
    void ActivateResult(const QString& identifier, const QStringList& terms, uint timestamp);
    void LaunchSearch(const QStringList& terms, uint timestamp);

private:
    Host& host_;
};

// org.kde.krunner1, for KRunner.
class KRunnerRunner : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")

public:
    explicit KRunnerRunner(Host& host);

public Q_SLOTS:
    tramelo::search::RemoteActions Actions();
    tramelo::search::RemoteMatches Match(const QString& query);
    // The default action (empty actionId) copies the result; "open" starts
    // the window.
    void Run(const QString& matchId, const QString& actionId);
    void Teardown();

private:
    Host& host_;
};

} // namespace tramelo::search
