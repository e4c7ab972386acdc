// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's document opener, as the help links call it.
#pragma once

class QUrl;

namespace tramelo::ui {

// Hands a URL to the desktop's document opener; true when a program took it.
using UrlOpener = bool (*)(const QUrl& url);

} // namespace tramelo::ui
