// SPDX-License-Identifier: GPL-3.0-or-later
// tramelo-search-clipboard TEXT: puts TEXT on the X clipboard and keeps it
// there until another program takes the clipboard over, as an X client has to
// (the clipboard's contents live in the program that owns it).
//
// The search provider starts it when Klipper, which would keep the text
// itself, is not on the bus. It is its own program because owning the
// clipboard needs Qt's GUI library, which the provider, started for every
// search, does without.
#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <span>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("Usage: tramelo-search-clipboard TEXT\n", stderr);
        return 64;
    }
    const QString text = QString::fromLocal8Bit(std::span(argv, 2).back());
    QGuiApplication application(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard()) {
        std::fputs(
            "tramelo-search-clipboard: the display did not give this program the clipboard\n",
            stderr);
        return 1;
    }
    QObject::connect(clipboard, &QClipboard::changed, &application,
                     [clipboard](QClipboard::Mode mode) {
                         if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) {
                             QCoreApplication::quit();
                         }
                     });
    return QGuiApplication::exec();
}
