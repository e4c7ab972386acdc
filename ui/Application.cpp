// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "MessageBoxes.h"

#include "tramelo/errors.h"

#include <exception>

namespace tramelo::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    QString fault;
    try {
        return QApplication::notify(receiver, event);
    } catch (const tramelo::Exception& exception) {
        // The whole message: what() ends at the first NUL, and a pasted input
        // quoted in the message may hold one.
        const std::string& message = exception.message();
        fault = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    } catch (const std::exception& exception) {
        fault = QString::fromUtf8(exception.what());
    }
    // The box runs its own event loop, so it is shown after the handler has
    // been left rather than from inside it.
    messagePresenter().showError(fault);
    return false;
}

MessagePresenter& Application::messagePresenter() const noexcept {
    if (presenter_ != nullptr) {
        return *presenter_;
    }
    return MessageBoxPresenter::instance();
}

} // namespace tramelo::ui
