// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpLinks.h"

#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QUrl>

namespace tramelo::ui {

namespace {

constexpr auto kBuiltHelpPage = QLatin1StringView("Help.html");
// The help page of an installed program, from the program's folder, where
// the install rules put it (../share/tramelo/Help.html in the usual layout).
constexpr auto kInstalledHelpPage = QLatin1StringView(TRAMELO_INSTALLED_HELP_PAGE);
constexpr auto kAuthorPage = QLatin1StringView(TRAMELO_AUTHOR_PAGE);

} // namespace

QUrl helpPageUrlFor(const QString& programDir) {
    const QDir dir(programDir);
    QString path = dir.absoluteFilePath(kBuiltHelpPage);
    if (!QFileInfo(path).isFile()) {
        path = dir.absoluteFilePath(kInstalledHelpPage);
    }
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

QUrl helpPageUrl() {
    return helpPageUrlFor(QCoreApplication::applicationDirPath());
}

QUrl authorPageUrl() {
    return QUrl(kAuthorPage);
}

void openHelpPageFrom(const QString& programDir, MessagePresenter& presenter, UrlOpener open) {
    const QUrl page = helpPageUrlFor(programDir);
    if (!QFileInfo(page.toLocalFile()).isFile()) {
        presenter.showInformation(kMessageNoHelp.toString());
        return;
    }
    if (open == nullptr) {
        open = &QDesktopServices::openUrl;
    }
    // A failure told by nothing would leave the user waiting for a page.
    if (!open(page)) {
        presenter.showInformation(kMessageHelpNotOpened.toString());
    }
}

void openHelpPage(MessagePresenter& presenter) {
    openHelpPageFrom(QCoreApplication::applicationDirPath(), presenter);
}

void openAuthorPage() {
    QDesktopServices::openUrl(authorPageUrl());
}

} // namespace tramelo::ui
