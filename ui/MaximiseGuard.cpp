// SPDX-License-Identifier: GPL-3.0-or-later
#include "MaximiseGuard.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <Qt>

namespace tramelo::ui {
namespace {

class MaximiseGuard final : public QObject {
public:
    explicit MaximiseGuard(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::WindowStateChange &&
            window_.windowState().testFlag(Qt::WindowMaximized) && !pending_) {
            // Once Qt has taken the new state in: changing it again from
            // inside the notice of the change would interleave the two.
            pending_ = true;
            QMetaObject::invokeMethod(
                this, [this] { restore(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void restore() {
        pending_ = false;
        const Qt::WindowStates states = window_.windowState();
        if (states.testFlag(Qt::WindowMaximized)) {
            window_.setWindowState(states & ~Qt::WindowMaximized);
        }
    }

    QWidget& window_;
    bool pending_ = false;
};

} // namespace

void keepUnmaximised(QWidget& window) {
    new MaximiseGuard(window); // a child of the window
}

} // namespace tramelo::ui
