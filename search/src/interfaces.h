// SPDX-License-Identifier: GPL-3.0-or-later
// The two exported D-Bus interfaces. Every method answers at once from the
// conversion core; a query that is no conversion gets an empty answer, never
// a D-Bus error, and nothing is kept from one call to the next.
#pragma once

#include "krunner_types.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tramelo::search {

class Service;

// org.gnome.Shell.SearchProvider2, for GNOME Shell's overview.
class GnomeSearchProvider : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")

public:
    explicit GnomeSearchProvider(Service& service);

public Q_SLOTS:
    QStringList GetInitialResultSet(const QStringList& terms);
    // Computed from the terms alone, as a first search would be.
    QStringList GetSubsearchResultSet(const QStringList& previousResults, const QStringList& terms);
    QList<QVariantMap> GetResultMetas(const QStringList& identifiers);
    // The Shell copies the result's clipboardText itself; nothing else to do.
    void ActivateResult(const QString& identifier, const QStringList& terms, uint timestamp);
    void LaunchSearch(const QStringList& terms, uint timestamp);

private:
    Service& service_;
};

// org.kde.krunner1, for KRunner.
class KRunnerRunner : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")

public:
    explicit KRunnerRunner(Service& service);

public Q_SLOTS:
    tramelo::search::RemoteActions Actions();
    tramelo::search::RemoteMatches Match(const QString& query);
    // The default action (empty actionId) copies the result; "open" starts
    // the window.
    void Run(const QString& matchId, const QString& actionId);
    void Teardown();

private:
    Service& service_;
};

} // namespace tramelo::search
