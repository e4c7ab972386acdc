// SPDX-License-Identifier: GPL-3.0-or-later
#include "Oprogramu.h"

#include "HelpLinks.h"

#include <QCoreApplication>
#include <QDrag>
#include <QEvent>
#include <QFont>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>

namespace {

// The faces the window was designed with are not on Debian; these are the
// nearest there (fonts-liberation, fonts-dejavu-core), at the designed pixel
// sizes. A .ui file holds only point sizes, so the sizes are set here.
constexpr int kControlFontPixels = 11; // "MS Sans Serif" -> Liberation Sans (family in the .ui)
constexpr int kMemoFontPixels = 13;    // Verdana -> DejaVu Sans (family in the .ui)

void setPixelSize(QWidget* widget, int pixels) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

// Fills the widget's background with the system's button face colour.
void fillWithButtonFace(QWidget* widget, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    palette.setColor(role, palette.color(QPalette::Button));
    widget->setPalette(palette);
}

} // namespace

TfrmOProgramu::TfrmOProgramu(QWidget* parent) : QWidget(parent) {
    ui.setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    move(kFramePosition);
    resize(kClientSize);

    setPixelSize(this, kControlFontPixels);
    setPixelSize(ui.Memo1, kMemoFontPixels);

    // The text box reads as part of the window: no frame, the window's colour.
    fillWithButtonFace(ui.Memo1, QPalette::Base);
    fillWithButtonFace(ui.Memo1->viewport(), QPalette::Base);
    fillWithButtonFace(ui.Panel1, QPalette::Window);
    // The logo's panel lies over the lower right of the text box.
    ui.Panel1->raise();

    for (QLabel* label : {ui.Label1, ui.Label2, ui.Label3}) {
        label->adjustSize();
    }

    // Mouse handling that plain widgets lack: the two links are clicked, and
    // a press on the text box drags its text instead of placing the caret.
    ui.Label1->installEventFilter(this);
    ui.Label3->installEventFilter(this);
    ui.Memo1->viewport()->installEventFilter(this);

    ui.Memo1->setFocus();
}

TfrmOProgramu* TfrmOProgramu::showNew() {
    auto* window = new TfrmOProgramu();
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The windows still open at the end go with the application: the
    // deferred deletes posted here run as the event loop ends.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window,
                     &QObject::deleteLater);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool TfrmOProgramu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui.Label1 || watched == ui.Label3) {
        return filterLabelMouse(static_cast<QLabel*>(watched), event);
    }
    if (watched == ui.Memo1->viewport()) {
        return filterMemoMouse(event);
    }
    return QWidget::eventFilter(watched, event);
}

// A click is a left-button press on the label and its release over the same
// label. The second click of a double click opens nothing more.
bool TfrmOProgramu::filterLabelMouse(QLabel* label, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            pressedLabel_ = label;
        }
        break;
    case QEvent::MouseButtonDblClick:
        pressedLabel_ = nullptr;
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            break;
        }
        const bool clicked =
            pressedLabel_ == label && label->rect().contains(mouse->position().toPoint());
        pressedLabel_ = nullptr;
        if (clicked) {
            if (label == ui.Label1) {
                Label1Click();
            } else {
                Label3Click();
            }
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// A left press drags the text at once; the text box never sees the left
// button, so it neither moves the caret nor selects. The second press of a
// double click starts its own drag; the double-click event that follows it is
// dropped.
bool TfrmOProgramu::filterMemoMouse(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
            return false;
        }
        startMemoDrag();
        return true;
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

void TfrmOProgramu::startMemoDrag() {
    auto* payload = new QMimeData;
    payload->setData(QString::fromLatin1(kMemoDragMimeType), ui.Memo1->toPlainText().toUtf8());
    auto* drag = new QDrag(ui.Memo1);
    drag->setMimeData(payload);
    emit memoDragStarting(drag);
    // Nothing accepts this type, so the pointer shows "no drop" for the whole
    // drag and the drop does nothing. Qt deletes the drag when it ends.
    drag->exec(Qt::CopyAction);
}

void TfrmOProgramu::Label1Click() {
    tramelo::ui::openHelpPage();
}

void TfrmOProgramu::Label3Click() {
    tramelo::ui::openAuthorPage();
}
