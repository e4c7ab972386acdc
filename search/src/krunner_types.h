// SPDX-License-Identifier: GPL-3.0-or-later
// The structures of KRunner's D-Bus runner interface (org.kde.krunner1).
#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace tramelo::search {

// (sss): an action offered on every match.
struct RemoteAction {
    QString id;
    QString text;
    QString iconName;
};

// (sssida{sv}): one match.
struct RemoteMatch {
    QString id;
    QString text;
    QString iconName;
    int type = 0; // KRunner's match type, one of the values below
    double relevance = 0.0;
    QVariantMap properties;
};

// KRunner's match types: an exact match ranks above possible ones.
inline constexpr int kPossibleMatch = 30;
inline constexpr int kExactMatch = 100;

using RemoteActions = QList<RemoteAction>;
using RemoteMatches = QList<RemoteMatch>;

QDBusArgument& operator<<(QDBusArgument& argument, const RemoteAction& action);
const QDBusArgument& operator>>(const QDBusArgument& argument, RemoteAction& action);
QDBusArgument& operator<<(QDBusArgument& argument, const RemoteMatch& match);
const QDBusArgument& operator>>(const QDBusArgument& argument, RemoteMatch& match);

// Registers the types above with QtDBus; call before exporting an object
// that uses them.
void registerKRunnerTypes();

} // namespace tramelo::search

Q_DECLARE_METATYPE(tramelo::search::RemoteAction)
Q_DECLARE_METATYPE(tramelo::search::RemoteMatch)
