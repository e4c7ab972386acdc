// SPDX-License-Identifier: GPL-3.0-or-later
// Waits, inside the running event loop, for a message box to become the active
// modal window, notes what it shows and answers it with a key press; the box's
// own event loop then ends and the code that opened it carries on.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool okIsDefault = false;
    bool okIsEscape = false;
    bool applicationModal = false;
    bool okHasIcon = true;
    QRect frame;
    QRect screen;
    // Where the OK button sits in the box: its centre's distance from the
    // box's vertical centre line, whether it lies wholly below the text and
    // wholly on the screen.
    int okOffsetFromCentre = 0;
    bool okBelowText = false;
    bool okOnScreen = false;
    QString copied; // what Ctrl+C put on the clipboard
};

class ModalBoxWatcher final : public QObject {
public:
    // key answers each box: Qt::Key_Return or Qt::Key_Escape.
    explicit ModalBoxWatcher(Qt::Key key = Qt::Key_Return) : key_(key) {
        // The timer fires whenever the event loop (the box's own included) is
        // idle; it does nothing until a box is up.
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }

    QList<SeenBox> seen;
    // Called with each box while it is shown, before it is answered.
    std::function<void(QMessageBox&)> inspect;

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == answered_) {
            return;
        }
        answered_ = box;
        if (inspect) {
            inspect(*box);
        }
        SeenBox record;
        record.title = box->windowTitle();
        record.text = box->text();
        record.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            record.buttons.append(button->text());
        }
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        record.okIsDefault = ok != nullptr && box->defaultButton() == ok;
        record.okIsEscape = ok != nullptr && box->escapeButton() == ok;
        record.applicationModal = box->windowModality() == Qt::ApplicationModal;
        record.okHasIcon = ok == nullptr || !ok->icon().isNull();
        if (ok != nullptr) {
            const QRect button(ok->mapTo(box, QPoint(0, 0)), ok->size());
            record.okOffsetFromCentre = button.center().x() - box->rect().center().x();
            record.okOnScreen = box->screen()->availableGeometry().contains(
                QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
            const auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            record.okBelowText =
                text != nullptr && button.top() > text->mapTo(box, QPoint(0, text->height())).y();
        }
        record.frame = box->frameGeometry();
        record.screen = box->screen()->availableGeometry();
        QApplication::clipboard()->clear();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        record.copied = QApplication::clipboard()->text();
        seen.append(record);
        QTest::keyClick(box, key_);
    }

    Qt::Key key_;
    QTimer timer_;
    QPointer<QMessageBox> answered_; // cleared when the box is deleted
};
