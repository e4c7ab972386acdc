#include "HelpLinks.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace tramelo::ui {

// Placeholder until the help page is built: the program's own copy next to
// the executable.
QUrl helpPageUrl() {
    return QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath("Help.html"));
}

QUrl authorPageUrl() { return QUrl(QStringLiteral("http://tramelo.example.org")); }

void openHelpPage() { QDesktopServices::openUrl(helpPageUrl()); }

void openAuthorPage() { QDesktopServices::openUrl(authorPageUrl()); }

} // namespace tramelo::ui
