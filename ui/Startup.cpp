// SPDX-License-Identifier: GPL-3.0-or-later
#include "Startup.h"

#include "Unit1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QObject>
#include <QWidget>

namespace tramelo::ui {
namespace {

// Deletes the windows that have no parent; deleting one may take others with
// it, so the list is read anew after each.
void deleteRemainingWindows() {
    for (;;) {
        QWidget* orphan = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->parentWidget() == nullptr) {
                orphan = window;
                break;
            }
        }
        if (orphan == nullptr) {
            return;
        }
        delete orphan;
    }
}

} // namespace

void setUpApplicationIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("Tramelo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Tramelo"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/tramelo.png"));
    icon.addFile(QStringLiteral(":/icons/tramelo@2x.png"));
    QApplication::setWindowIcon(icon);
}

int runMainWindow() {
    // The program ends with its main window, not with its last window.
    QApplication::setQuitOnLastWindowClosed(false);

    auto* frmHlavni = new TfrmHlavni();
    frmHlavni->setObjectName(QStringLiteral("frmHlavni"));
    frmHlavni->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(frmHlavni, &QObject::destroyed, qApp, &QCoreApplication::quit);
    frmHlavni->show();
    frmHlavni->activateWindow();

    const int exitCode = QApplication::exec();
    deleteRemainingWindows();
    return exitCode;
}

} // namespace tramelo::ui
