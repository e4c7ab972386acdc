// The about window.
#pragma once

#include <QWidget>

class TfrmOProgramu : public QWidget {
    Q_OBJECT

public:
    explicit TfrmOProgramu(QWidget* parent = nullptr);

    // Creates a new about window and shows it, modeless and active.
    static TfrmOProgramu* showNew();
};
