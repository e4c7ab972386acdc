#include "Application.h"

#include "MessageBoxes.h"

#include <exception>

namespace tramelo::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    QString fault;
    try {
        return QApplication::notify(receiver, event);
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
