// SPDX-License-Identifier: GPL-3.0-or-later
#include "Oprogramu.h"

#include "Application.h"
#include "HelpLinks.h"
#include "ReadableColours.h"
#include "ScreenPlacement.h"

#include <QCoreApplication>
#include <QDrag>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QStyle>
#include <QTextDocument>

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

} // namespace

TfrmOProgramu::TfrmOProgramu(QWidget* parent) : QWidget(parent) {
    ui_.setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(kClientSize);
    // At the designed place, or as near it as the screen allows.
    tramelo::ui::keepOnScreen(*this, kFramePosition);

    setPixelSize(this, kControlFontPixels);
    setPixelSize(ui_.Memo1, kMemoFontPixels);
    // The text starts at the box's top-left corner. Qt's default inner margin
    // of 4 px would push the third line (the e-mail address) down behind the
    // logo panel; at 16 px a line, three lines end just above the panel.
    ui_.Memo1->document()->setDocumentMargin(0);

    setUpColours();
    // The logo's panel lies over the lower right of the text box; it fills
    // itself with the window's colour.
    ui_.Panel1->raise();

    for (QLabel* label : {ui_.Label1, ui_.Label2, ui_.Label3}) {
        label->adjustSize();
    }

    // Mouse handling that plain widgets lack: the two links are clicked, and
    // a press on the text box drags its text instead of placing the caret.
    ui_.Label1->installEventFilter(this);
    ui_.Label3->installEventFilter(this);
    ui_.Memo1->viewport()->installEventFilter(this);
    // The links are reached from the text box with Tab, in reading order,
    // and opened with Enter; the one with the focus is drawn as selected
    // text (paintFocusedLink).
    for (QLabel* link : {ui_.Label1, ui_.Label3}) {
        link->setFocusPolicy(Qt::TabFocus);
    }
    setTabOrder(ui_.Memo1, ui_.Label1);
    setTabOrder(ui_.Label1, ui_.Label3);

    ui_.Memo1->setFocus();
}

// The text box reads as part of the window: no frame, the window's colour and
// text colour (the design's button face is the window's colour, which a
// scheme's button colour need not be). The caption's black and the links'
// blue are kept where they are readable on the window, as under a light
// scheme; under a dark one the caption takes the scheme's text colour and the
// links its link colour, or a light blue where that is too dark as well.
void TfrmOProgramu::setUpColours() {
    using tramelo::ui::readableOn;
    const QPalette scheme = palette();
    QPalette memo = ui_.Memo1->palette();
    QPalette caption = ui_.Label2->palette();
    QPalette link = ui_.Label1->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor ground = scheme.color(group, QPalette::Window);
        const QColor text = scheme.color(group, QPalette::WindowText);
        memo.setColor(group, QPalette::Base, ground);
        memo.setColor(group, QPalette::Text, readableOn(ground, {text}));
        caption.setColor(group, QPalette::WindowText,
                         readableOn(ground, {tramelo::ui::kCaptionBlack, text}));
        link.setColor(
            group, QPalette::WindowText,
            readableOn(ground, {tramelo::ui::kLinkBlue, scheme.color(group, QPalette::Link),
                                tramelo::ui::kLightLinkBlue}));
    }
    ui_.Memo1->setPalette(memo);
    ui_.Memo1->viewport()->setPalette(memo);
    ui_.Label2->setPalette(caption);
    ui_.Label1->setPalette(link);
    ui_.Label3->setPalette(link);
}

void TfrmOProgramu::changeEvent(QEvent* event) {
    // The colour scheme changed: the text colours follow it.
    if (event->type() == QEvent::PaletteChange) {
        setUpColours();
    }
    QWidget::changeEvent(event);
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
    if (watched == ui_.Label1 || watched == ui_.Label3) {
        auto* label = static_cast<QLabel*>(watched);
        return paintFocusedLink(label, event) || filterLabelKey(label, event) ||
               filterLabelMouse(label, event);
    }
    if (watched == ui_.Memo1->viewport()) {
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
            openLink(label);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// Enter (either key, without modifiers) on a link that has the focus opens it
// as a click does.
bool TfrmOProgramu::filterLabelKey(QLabel* label, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    openLink(label);
    return true;
}

// A label draws no focus frame, so a link with the keyboard focus would look
// like the others while Enter opens it. It is drawn instead as selected text
// is, in the scheme's highlight colours, which show under any scheme and
// style; without the focus the label paints itself as always.
bool TfrmOProgramu::paintFocusedLink(QLabel* label, QEvent* event) {
    if (event->type() != QEvent::Paint || !label->hasFocus()) {
        return false;
    }
    QPainter painter(label);
    const QPalette& colours = label->palette();
    const QRect text = label->contentsRect();
    painter.fillRect(text, colours.brush(QPalette::Highlight));
    painter.setFont(label->font());
    label->style()->drawItemText(
        &painter, text, QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
        colours, label->isEnabled(), label->text(), QPalette::HighlightedText);
    return true;
}

void TfrmOProgramu::openLink(QLabel* label) {
    if (label == ui_.Label1) {
        Label1Click();
    } else {
        Label3Click();
    }
}

void TfrmOProgramu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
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
    payload->setData(QString::fromLatin1(kMemoDragMimeType), ui_.Memo1->toPlainText().toUtf8());
    auto* drag = new QDrag(ui_.Memo1);
    drag->setMimeData(payload);
    emit memoDragStarting(drag);
    // Nothing accepts this type, so the pointer shows "no drop" for the whole
    // drag and the drop does nothing. Qt deletes the drag when it ends.
    drag->exec(Qt::CopyAction);
}

void TfrmOProgramu::Label1Click() {
    tramelo::ui::openHelpPage(tramelo::ui::messagePresenter());
}

void TfrmOProgramu::Label3Click() {
    tramelo::ui::openAuthorPage();
}
