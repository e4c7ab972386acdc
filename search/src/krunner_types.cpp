// SPDX-License-Identifier: GPL-3.0-or-later
#include "krunner_types.h"

#include <QDBusMetaType>

namespace tramelo::search {

// Carries KRunner's two structures over D-Bus, each written and read as one D-Bus structure, field
// by field. A reader takes the fields in the order its writer puts them, and that order must match
// the signature given beside each struct in the header, so a field added or moved has to change in
// both operators.
QDBusArgument& operator<<(QDBusArgument& argument, const RemoteAction& action) {
    argument.beginStructure();
    argument << action.id << action.text << action.iconName;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RemoteAction& action) {
    argument.beginStructure();
    argument >> action.id >> action.text >> action.iconName;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const RemoteMatch& match) {
    argument.beginStructure();
    argument << match.id << match.text << match.iconName << match.type << match.relevance
             << match.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RemoteMatch& match) {
    argument.beginStructure();
    argument >> match.id >> match.text >> match.iconName >> match.type >> match.relevance >>
        match.properties;
    argument.endStructure();
    return argument;
}

void registerKRunnerTypes() {
    // The lists are registered besides their elements, because Actions and Match return lists and
    // QtDBus looks up each type by itself.
    qDBusRegisterMetaType<RemoteAction>();
    qDBusRegisterMetaType<RemoteActions>();
    qDBusRegisterMetaType<RemoteMatch>();
    qDBusRegisterMetaType<RemoteMatches>();
}

} // namespace tramelo::search
