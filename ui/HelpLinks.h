// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the help page and the author's web page with the desktop's
// document opener.
#pragma once

class QString;
class QUrl;

namespace tramelo::ui {

// The program's own help page, as a file:// URL (see helpPageUrlFor).
QUrl helpPageUrl();

// The help page of a program installed in programDir: Help.html in that
// folder when it is there (a build tree), else ../share/tramelo/Help.html
// from it (an installed program). Never the current directory: a Help.html
// lying there is someone else's file.
QUrl helpPageUrlFor(const QString& programDir);

// The author's web page: a fixed address.
QUrl authorPageUrl();

// Each makes one request to the desktop's document opener; the result is not
// examined and nothing is shown when it fails.
void openHelpPage();
void openAuthorPage();

} // namespace tramelo::ui
