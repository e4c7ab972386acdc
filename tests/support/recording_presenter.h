// SPDX-License-Identifier: GPL-3.0-or-later
// A message presenter that remembers what the boxes would have shown instead
// of showing them, so that a test can run the windows without modal boxes. A
// test sets it on its application object
// (tramelo::ui::Application::running()->setMessagePresenter) and sets nullptr
// again when done.
#pragma once

#include "MessageBoxes.h"

#include <QStringList>

class RecordingPresenter final : public tramelo::ui::MessagePresenter {
public:
    void showInformation(const QString& text) override { information.append(text); }
    // Records the error box's text, full stop rule included.
    void showError(const QString& message) override {
        errors.append(tramelo::ui::errorBoxText(message));
    }

    QStringList information;
    QStringList errors;
};
