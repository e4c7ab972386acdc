// SPDX-License-Identifier: GPL-3.0-or-later
// tramelo-search: conversions for the desktop's search (GNOME Shell and
// KRunner) over the session bus. D-Bus activation starts it; it ends after a
// few idle seconds.
#include "service.h"

#include "tramelo/numeric_environment.h"
#include "tramelo/regional_separator.h"

#include <QCoreApplication>
#include <QDBusConnection>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tramelo-search"));
    // After Qt's start-up, which loads libraries of its own: the conversions
    // need extended precision and rounding to nearest.
    tramelo::setUpNumericEnvironment();

    // The process lives for a few seconds, so the regional settings are read
    // once, with the same rule as every other Tramelo program.
    tramelo::search::Service service(QDBusConnection::sessionBus(), tramelo::regionalSeparator());
    if (!service.start()) {
        return 1;
    }
    return QCoreApplication::exec();
}
