// SPDX-License-Identifier: GPL-3.0-or-later
// The about window: version, authors and two links, one to the help page and
// one to the author's web page.
#pragma once

#include "ui_Oprogramu.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

class QDrag;
class QEvent;
class QKeyEvent;
class QLabel;
class QObject;

class TfrmOProgramu : public QWidget {
    Q_OBJECT

public:
    // Where every about window opens: the frame's top-left corner on the screen.
    static constexpr QPoint kFramePosition{337, 216};
    // The client area. The window is laid out for an outer size of 258 x 202
    // with the typical frame of a 4 px border on each side and a 23 px
    // caption; without a window manager (bare X11, offscreen) there is no
    // frame and the window is just this.
    static constexpr QSize kClientSize{250, 175};
    // The type under which a drag from the text box carries its text. Private
    // to this program, so that no drop target (ours or another program's)
    // takes it.
    static constexpr char kMemoDragMimeType[] = "application/x-tramelo-about-text";

    explicit TfrmOProgramu(QWidget* parent = nullptr);

    // Creates a new about window, top-level and owned by no other window, and
    // shows it modeless, raised and active with the focus in the text box.
    // Closing it frees it; the windows still open when the application quits
    // are freed then. Any number may be open at once, each exactly over the
    // one before.
    static TfrmOProgramu* showNew();

signals:
    // A mouse press on the text box has started dragging its text; emitted
    // just before the drag runs, with the drag that is about to run.
    void memoDragStarting(QDrag* drag);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape closes the window.
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void Label1Click();
    void Label3Click();

private:
    void setUpColours();
    bool filterLabelMouse(QLabel* label, QEvent* event);
    bool filterLabelKey(QLabel* label, QEvent* event);
    static bool paintFocusedLink(QLabel* label, QEvent* event);
    void openLink(QLabel* label);
    bool filterMemoMouse(QEvent* event);
    void startMemoDrag();

    Ui::TfrmOProgramu ui_;
    // The link label that took the last left-button press, until its release.
    QLabel* pressedLabel_ = nullptr;
};
