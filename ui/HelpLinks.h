// Opening the help page and the author's web page with the desktop's
// document opener.
#pragma once

class QUrl;

namespace tramelo::ui {

QUrl helpPageUrl();
QUrl authorPageUrl();

// Each makes one request to the desktop's document opener; the result is not
// examined and nothing is shown when it fails.
void openHelpPage();
void openAuthorPage();

} // namespace tramelo::ui
