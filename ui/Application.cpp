// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "MessageBoxes.h"

#include "tramelo/errors.h"

#include <string>

namespace tramelo::ui {
namespace {

// Turns faults caught during event handling into text and shows them through the current
// presenter. Events enter through notify, which runs Qt's delivery inside runHandler; a fault from
// there goes to reportFault and on to faultMessage, which rethrows it to learn its type. The
// presenter is looked up at each call, so one set later takes effect from the next box on.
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

MessagePresenter& messagePresenter() noexcept {
    const Application* application = Application::running();
    if (application != nullptr && application->presenter_ != nullptr) {
        return *application->presenter_;
    }
    return MessageBoxPresenter::instance();
}

void reportFault(const std::exception_ptr& fault) noexcept {
    messagePresenter().showError(faultMessage(fault));
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Stays false when delivery throws, because the assignment in the lambda is then never
    // reached.
    bool handled = false;
    runHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

Application* Application::running() noexcept {
    // With no application object the instance is null, and qobject_cast passes that on as nullptr.
    return qobject_cast<Application*>(QCoreApplication::instance());
}

} // namespace tramelo::ui
