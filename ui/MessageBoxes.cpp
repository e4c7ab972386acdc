// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace tramelo::ui {
namespace {

// The last character's Unicode code point; a trailing surrogate pair counts as
// the one character it encodes.
char32_t lastCodePoint(const QString& text) {
    const qsizetype size = text.size();
    const QChar last = text[size - 1];
    if (last.isLowSurrogate() && size >= 2 && text[size - 2].isHighSurrogate()) {
        return QChar::surrogateToUcs4(text[size - 2], last);
    }
    return last.unicode();
}

// What Ctrl+C copies from a box: caption, text and buttons between rules,
// laid out as desktop message boxes commonly copy themselves.
QString boxContents(const QMessageBox& box) {
    const QString rule = QStringLiteral("---------------------------\n");
    QString buttons;
    for (const QAbstractButton* button : box.buttons()) {
        buttons += button->text() + QStringLiteral("   ");
    }
    return rule + box.windowTitle() + u'\n' + rule + box.text() + u'\n' + rule + buttons + u'\n' +
           rule;
}

// A message box that places itself in the middle of the screen each time it is
// shown, once its size for the text is known (QMessageBox fixes that while it
// is being shown), and that copies its caption, text and buttons with Ctrl+C.
class CentredMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            QApplication::clipboard()->setText(boxContents(*this));
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const QScreen* screen = this->screen();
        if (screen == nullptr) {
            screen = QGuiApplication::primaryScreen();
        }
        if (screen != nullptr) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
};

// Gives the focus back to where it was before a box: the window that was
// active is activated again (without a window manager nobody else would, and
// the keys would go to the root window) and the control that had the focus
// gets it back.
class FocusKeeper {
public:
    FocusKeeper() : window_(QApplication::activeWindow()), control_(QApplication::focusWidget()) {}
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;
    FocusKeeper(FocusKeeper&&) = delete;
    FocusKeeper& operator=(FocusKeeper&&) = delete;

    ~FocusKeeper() {
        if (window_ == nullptr || !window_->isVisible()) {
            return;
        }
        if (control_ != nullptr && control_->window() == window_) {
            control_->setFocus(Qt::ActiveWindowFocusReason);
        }
        window_->activateWindow();
    }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
};

void showBox(QMessageBox::Icon icon, const QString& text) {
    // Declared first, so that it runs once the box is gone.
    const FocusKeeper focus;
    CentredMessageBox box(icon, kApplicationTitle.toString(), shortenedForBox(text),
                          QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    // The text is no control of its own: the focus goes to the button alone
    // (Ctrl+C copies the whole box), and screen readers, which read a box's
    // text from the labels in it that can't take the focus, read it with the
    // box.
    box.setTextInteractionFlags(Qt::NoTextInteraction);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setIcon(QIcon()); // a plain button, whatever the style would add
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // One button, centred below the text, whatever the style's habit.
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
        buttons->setCenterButtons(true);
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

QString shortenedForBox(const QString& message) {
    if (message.size() <= kLongestBoxText) {
        return message;
    }
    constexpr qsizetype kept = kLongestBoxText / 2;
    // Neither part ends or starts inside a surrogate pair.
    qsizetype headEnd = kept;
    if (message[headEnd - 1].isHighSurrogate()) {
        --headEnd;
    }
    qsizetype tailStart = message.size() - kept;
    if (message[tailStart].isLowSurrogate()) {
        ++tailStart;
    }
    return message.first(headEnd) + u'…' + message.sliced(tailStart);
}

QString errorBoxText(const QString& message) {
    if (!message.isEmpty() && lastCodePoint(message) > U'.') {
        return message + u'.';
    }
    return message;
}

void MessageBoxPresenter::showInformation(const QString& text) {
    showBox(QMessageBox::NoIcon, text);
}

void MessageBoxPresenter::showError(const QString& message) {
    showBox(QMessageBox::Critical, errorBoxText(message));
}

MessageBoxPresenter& MessageBoxPresenter::instance() {
    static MessageBoxPresenter presenter;
    return presenter;
}

} // namespace tramelo::ui
