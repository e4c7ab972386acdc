// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "MessageBoxes.h"

#include "tramelo/errors.h"

#include <string>

namespace tramelo::ui {
namespace {

QString faultMessage(const std::exception_ptr& fault) {
    try {
        std::rethrow_exception(fault);
    } catch (const tramelo::Exception& exception) {
        // The whole message: what() ends at the first NUL, and a pasted input
        // quoted in the message may hold one.
        const std::string& message = exception.message();
        return QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

} // namespace

void reportFault(const std::exception_ptr& fault) noexcept {
    const auto* application = qobject_cast<const Application*>(QCoreApplication::instance());
    MessagePresenter& presenter =
        application != nullptr ? application->messagePresenter() : MessageBoxPresenter::instance();
    presenter.showError(faultMessage(fault));
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    runHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

MessagePresenter& Application::messagePresenter() const noexcept {
    if (presenter_ != nullptr) {
        return *presenter_;
    }
    return MessageBoxPresenter::instance();
}

} // namespace tramelo::ui
