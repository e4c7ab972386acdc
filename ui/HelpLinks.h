// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the help page and the author's web page with the desktop's
// document opener.
#pragma once

#include "UrlOpener.h"

#include <QStringView>

class QString;
class QUrl;

namespace tramelo::ui {

class MessagePresenter;

// The information box's text when the program's help page is not installed.
inline constexpr QStringView kMessageNoHelp =
    u"Nápověda není nainstalována (chybí soubor Help.html).";
// The information box's text when the help page is there but no program
// takes it.
inline constexpr QStringView kMessageHelpNotOpened =
    u"Nápovědu nelze otevřít (žádný program neumí otevřít soubor Help.html).";

// The program's own help page, as a file:// URL (see helpPageUrlFor).
QUrl helpPageUrl();

// The help page of a program installed in programDir: Help.html in that
// folder when it is there (a build tree), else the installed page from it
// (../share/tramelo/Help.html in the usual layout). Never the current directory: a Help.html
// lying there is someone else's file.
QUrl helpPageUrlFor(const QString& programDir);

// The author's web page: a fixed address.
QUrl authorPageUrl();

// Each makes one request to the desktop's document opener. The help page is
// asked for only when it is there: otherwise the information box says it is
// missing and nothing is opened; when no program takes it, the information
// box says so. When no program takes the author's page nothing is shown:
// its address stands in the about window's text, to be opened by hand.
void openHelpPage(MessagePresenter& presenter);
void openAuthorPage();

// openHelpPage for a program in programDir, with the given document opener
// (QDesktopServices::openUrl unless a test puts its own in).
void openHelpPageFrom(const QString& programDir, MessagePresenter& presenter,
                      UrlOpener open = nullptr);

} // namespace tramelo::ui
