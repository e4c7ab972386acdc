// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program: the main window of the unit converter.
#include "Application.h"
#include "ColourSchemeFollower.h"
#include "PlatformChoice.h"
#include "Startup.h"
#include "tramelo/numeric_environment.h"
#include "tramelo/version.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <span>

int main(int argc, char* argv[]) {
    // The program takes no command line of its own; Qt reads its own options,
    // and the window-system platform chosen for this desktop as one of them.
    tramelo::ui::QtCommandLine commandLine(argc, argv, tramelo::ui::chosenPlatform());
    tramelo::ui::Application application(commandLine.argc(), commandLine.argv());
    // After Qt's own start-up, which loads libraries of its own: the
    // conversions need extended precision and rounding to nearest.
    tramelo::setUpNumericEnvironment();
    tramelo::ui::setUpApplicationIdentity();
    // The desktop's light or dark style, before the first window is shown.
    tramelo::ui::followDesktopColourScheme(
        std::span<char* const>(argv, static_cast<std::size_t>(std::max(argc, 0))));
    // The release, for Qt and whatever asks it; the windows' captions get it
    // from the same place when their forms are generated.
    QCoreApplication::setApplicationVersion(QString::fromLatin1(
        tramelo::kVersion.data(), static_cast<qsizetype>(tramelo::kVersion.size())));
    return tramelo::ui::runMainWindow();
}
