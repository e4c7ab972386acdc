// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's application object and its one fault handler. A
// fault that ends an event handler is shown in the error box and the program
// goes on.
#pragma once

#include <QApplication>

#include <exception>
#include <utility>

namespace tramelo::ui {

class MessagePresenter;

// Where the program's message boxes go: the presenter set on the running
// Application, the real boxes when none is set or under another application
// object. The windows and the fault handler all ask here.
[[nodiscard]] MessagePresenter& messagePresenter() noexcept;

// Shows the fault's whole message in the error box of messagePresenter()
// (with its full stop, see errorBoxText) and returns once the box is closed.
void reportFault(const std::exception_ptr& fault) noexcept;

// Runs an event handler's work. A fault that ends the work is caught here and
// handed to reportFault once the work has been left, so that it never unwinds
// through the Qt code that called the handler: Qt does not allow a slot to
// throw, and Qt Widgets is built without exception support. What the work
// did before the fault stays done; the rest of it does not run.
template <typename Work> void runHandler(Work&& work) noexcept {
    std::exception_ptr fault;
    try {
        std::forward<Work>(work)();
    } catch (...) {
        fault = std::current_exception();
    }
    if (fault) {
        reportFault(fault);
    }
}

class Application final : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    // Delivers the event. The handlers catch their own faults; this is the
    // last net for one that a handler let through: it goes to reportFault,
    // and the event counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override;

    // The running Application; nullptr under another application object.
    [[nodiscard]] static Application* running() noexcept;

    // Where messagePresenter() sends the boxes; the real boxes when nullptr.
    // The presenter must outlive its use here.
    void setMessagePresenter(MessagePresenter* presenter) noexcept { presenter_ = presenter; }

private:
    friend MessagePresenter& messagePresenter() noexcept;

    MessagePresenter* presenter_ = nullptr;
};

} // namespace tramelo::ui
