#include "Oprogramu.h"

// Placeholder until the about window is built.
TfrmOProgramu::TfrmOProgramu(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("O aplikaci..."));
}

TfrmOProgramu* TfrmOProgramu::showNew() {
    auto* window = new TfrmOProgramu();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
