// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tramelo::ui {
namespace {

// The position along one axis: start, moved back just enough for the far edge
// to fit, but never before the area's near edge.
int placedOnAxis(int start, int length, int areaStart, int areaLength) {
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

// Places one window before it is shown, and again until its first activation
// whenever its frame has changed: a window manager puts its frame around the
// window only once the window is on the screen.
class ScreenPlacement final : public QObject {
public:
    ScreenPlacement(QWidget& window, QPoint designed)
        : QObject(&window), window_(window), designed_(designed) {
        place();
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            place();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (frameMargins() != placedWith_) {
                place();
            }
            break;
        case QEvent::WindowActivate:
            // The frame may arrive together with the activation.
            if (frameMargins() != placedWith_) {
                place();
            }
            window_.removeEventFilter(this);
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    [[nodiscard]] QMargins frameMargins() const {
        const QRect frame = window_.frameGeometry();
        const QRect client = window_.geometry();
        return {client.left() - frame.left(), client.top() - frame.top(),
                frame.right() - client.right(), frame.bottom() - client.bottom()};
    }

    void place() {
        placedWith_ = frameMargins();
        const QScreen* screen = QGuiApplication::screenAt(designed_);
        if (screen == nullptr) {
            screen = window_.screen();
        }
        if (screen == nullptr) {
            return;
        }
        QRect frame = window_.frameGeometry();
        frame.moveTopLeft(designed_);
        const QPoint placed = placedOnScreen(frame, screen->availableGeometry());
        if (window_.pos() != placed) {
            window_.move(placed);
        }
    }

    QWidget& window_;
    QPoint designed_;
    QMargins placedWith_;
};

} // namespace

QPoint placedOnScreen(const QRect& frame, const QRect& available) {
    return {placedOnAxis(frame.x(), frame.width(), available.x(), available.width()),
            placedOnAxis(frame.y(), frame.height(), available.y(), available.height())};
}

void keepOnScreen(QWidget& window, QPoint designed) {
    window.move(designed);
    new ScreenPlacement(window, designed); // a child of the window
}

} // namespace tramelo::ui
