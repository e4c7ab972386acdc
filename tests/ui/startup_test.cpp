// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's run: it ends, with exit code 0, when its main window
// is closed, even while about windows are still open, and leaves no window
// behind.
#include "Application.h"
#include "Startup.h"
#include "Unit1.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace {

// Runs the program's own main-window loop once for each data row and closes the window from inside
// it. A zero-delay timer, queued before the loop starts, notes the start state, opens the about
// windows through their menu action and then closes the main window. Its findings come back in
// local variables captured by reference, which are compared once the loop has returned. The two
// helpers search the application's top-level widgets, as the test holds no pointer to the windows.
TfrmHlavni* mainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<TfrmHlavni*>(window)) {
            return found;
        }
    }
    return nullptr;
}

// Windows owned by another widget are left out: with the main window and two about windows open
// the result is 3.
int windowsWithoutParent() {
    int count = 0;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->parentWidget() == nullptr) {
            ++count;
        }
    }
    return count;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void endsWithMainWindow_data() {
        QTest::addColumn<int>("aboutWindows");
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Konec") << 0 << true;
        QTest::newRow("Konec, about window open") << 1 << true;
        QTest::newRow("closed by the window system, two about windows open") << 2 << false;
    }

    void endsWithMainWindow() {
        QFETCH(int, aboutWindows);
        QFETCH(bool, byMenu);
        bool sawStartState = false;
        int windowsBeforeClose = 0;
        // Runs once the program's event loop is going.
        QTimer::singleShot(0, qApp, [&] {
            TfrmHlavni* window = mainWindow();
            if (window == nullptr) {
                // Ends the loop, so that a missing window fails the comparison with 0 below
                // instead of leaving the test waiting.
                QCoreApplication::exit(99);
                return;
            }
            sawStartState = window->isVisible() &&
                            window->objectName() == QStringLiteral("frmHlavni") &&
                            window->focusWidget() == window->findChild<QLineEdit*>("edtZ");
            for (int i = 0; i < aboutWindows; ++i) {
                window->findChild<QAction*>(QStringLiteral("Oaplikaci1"))->trigger();
            }
            windowsBeforeClose = windowsWithoutParent();
            if (byMenu) {
                window->findChild<QAction*>(QStringLiteral("Konec1"))->trigger();
            } else {
                window->close(); // what Alt+F4 or the close button asks for
            }
        });
        // Returns only when the loop has ended, so the locals the lambda refers to are still alive
        // when it runs.
        const int exitCode = tramelo::ui::runMainWindow();
        QCOMPARE(exitCode, 0);
        QVERIFY(sawStartState);
        QCOMPARE(windowsBeforeClose, 1 + aboutWindows);
        // Hidden windows are listed as top-level widgets too, so 0 means that the windows were
        // destroyed, not just closed.
        QCOMPARE(windowsWithoutParent(), 0);
        QCOMPARE(mainWindow(), nullptr);
    }
};

int main(int argc, char* argv[]) {
    tramelo::ui::Application application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tramelo"));
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "startup_test.moc"
