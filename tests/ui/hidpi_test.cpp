// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on screens at another scale (QT_SCALE_FACTOR) and of another
// size, as CTest runs this program: each window opens at its designed place
// where its frame fits on the screen there, and otherwise is moved just
// enough to lie wholly on the screen; the icon has a drawing for twice the
// scale and the logo keeps its logical size.
#include "Application.h"
#include "Oprogramu.h"
#include "ScreenPlacement.h"
#include "Startup.h"
#include "Unit1.h"

#include "window_support.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QtTest/QTest>

#include <algorithm>

namespace {

using tramelo::test::requireChild;

// Where a frame at designed should go on available: the designed place if it
// fits, else moved back just enough, never before the area's top-left corner.
QPoint expectedPlace(QPoint designed, QSize frame, const QRect& available) {
    const int x =
        std::max(available.left(), std::min(designed.x(), available.right() + 1 - frame.width()));
    const int y =
        std::max(available.top(), std::min(designed.y(), available.bottom() + 1 - frame.height()));
    return {x, y};
}

QString described(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

    // The window is shown and active; its frame lies where expectedPlace
    // says. With TRAMELO_TEST_SMALL_SCREEN set, the screen is too small for
    // the designed place of the main window, which must have moved.
    static void checkPlaced(QWidget& window, QPoint designed, bool mustMove) {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QRect available = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        const QString where = QStringLiteral("frame %1 on %2 at scale %3")
                                  .arg(described(frame), described(available))
                                  .arg(window.devicePixelRatio());
        QVERIFY2(available.contains(frame), qPrintable(where));
        QCOMPARE(frame.topLeft(), expectedPlace(designed, frame.size(), available));
        if (mustMove) {
            QVERIFY2(frame.topLeft() != designed, qPrintable(where));
        }
    }

    static bool smallScreen() { return qEnvironmentVariableIsSet("TRAMELO_TEST_SMALL_SCREEN"); }

private slots:
    void placedOnScreen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("placed");
        const QRect screen(0, 0, 640, 400);
        QTest::newRow("fits") << QRect(100, 167, 497, 140) << screen << QPoint(100, 167);
        QTest::newRow("fits exactly") << QRect(143, 260, 497, 140) << screen << QPoint(143, 260);
        QTest::newRow("right edge beyond")
            << QRect(224, 167, 497, 140) << screen << QPoint(143, 167);
        QTest::newRow("bottom edge beyond")
            << QRect(337, 216, 252, 188) << screen << QPoint(337, 212);
        QTest::newRow("both beyond") << QRect(600, 300, 100, 150) << screen << QPoint(540, 250);
        QTest::newRow("left of the area") << QRect(-30, 10, 100, 100) << screen << QPoint(0, 10);
        QTest::newRow("wider than the area")
            << QRect(224, 167, 700, 140) << screen << QPoint(0, 167);
        QTest::newRow("area with a panel on top")
            << QRect(224, 10, 497, 140) << QRect(0, 30, 1280, 770) << QPoint(224, 30);
        QTest::newRow("second screen")
            << QRect(1500, 167, 497, 140) << QRect(1280, 0, 640, 400) << QPoint(1423, 167);
    }

    void placedOnScreen() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QPoint, placed);
        QCOMPARE(tramelo::ui::placedOnScreen(frame, available), placed);
    }

    void mainWindowLiesOnTheScreen() {
        TfrmHlavni window;
        checkPlaced(window, TfrmHlavni::kFramePosition, smallScreen());
    }

    void aboutWindowsLieOnTheScreen() {
        // Each new one in the same place, exactly over the one before.
        TfrmOProgramu first;
        checkPlaced(first, TfrmOProgramu::kFramePosition, false);
        TfrmOProgramu second;
        checkPlaced(second, TfrmOProgramu::kFramePosition, false);
        QCOMPARE(second.frameGeometry(), first.frameGeometry());
    }

    // Moved off the screen by the user once it is open, a window stays there.
    void anOpenWindowStaysWhereItIsMoved() {
        TfrmOProgramu window;
        checkPlaced(window, TfrmOProgramu::kFramePosition, false);
        const QPoint away = window.screen()->availableGeometry().bottomRight() - QPoint(20, 20);
        window.move(away);
        QCoreApplication::processEvents();
        QCOMPARE(window.pos(), away);
    }

    // The icon has a drawing of its own for twice the scale, not the 60 x 60
    // one blown up.
    void iconIsSharpAtTwiceTheScale() {
        tramelo::ui::setUpApplicationIdentity();
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        const QPixmap doubled = icon.pixmap(QSize(60, 60), 2.0);
        QCOMPARE(doubled.devicePixelRatio(), 2.0);
        QCOMPARE(doubled.size(), QSize(120, 120));
        QCOMPARE(
            doubled.toImage().convertToFormat(QImage::Format_RGB32),
            QImage(QStringLiteral(":/icons/tramelo@2x.png")).convertToFormat(QImage::Format_RGB32));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.Tramelo"));
    }

    // The logo is the 50 x 27 picture of the design, drawn at that logical
    // size whatever the scale, in the place designed for it.
    void logoKeepsItsLogicalSize() {
        TfrmOProgramu window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto* image = requireChild<QLabel>(window, u"Image2");
        QCOMPARE(image->pixmap().deviceIndependentSize(), QSizeF(50, 27));
        const qreal scale = window.devicePixelRatio();
        const QImage shown = window.grab().toImage();
        QCOMPARE(shown.size(), (QSizeF(250, 175) * scale).toSize());
        // The logo's dark blue tile at its top-left corner and beside its "T",
        // the window's colour just right of it.
        const QPoint logo(160 + 22, 56 + 12);
        const auto at = [&](QPoint logical) {
            return QColor(shown.pixel((QPointF(logical) * scale).toPoint() + QPoint(1, 1)));
        };
        const QColor tile(0x1f, 0x4e, 0x8c);
        for (const QPoint inside : {QPoint(0, 0), QPoint(16, 24)}) {
            const QColor colour = at(logo + inside);
            QVERIFY2(qAbs(colour.red() - tile.red()) + qAbs(colour.green() - tile.green()) +
                             qAbs(colour.blue() - tile.blue()) <
                         40,
                     qPrintable(colour.name()));
        }
        QCOMPARE(at(logo + QPoint(52, 5)), window.palette().color(QPalette::Window));
    }
};

int main(int argc, char* argv[]) {
    tramelo::ui::Application application(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hidpi_test.moc"
