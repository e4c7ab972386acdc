// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's application object. A fault that escapes an event
// handler ends up here: it is shown in the error box and the program goes on.
#pragma once

#include <QApplication>

namespace tramelo::ui {

class MessagePresenter;

class Application final : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    // Delivers the event; a std::exception (every tramelo::Exception is one)
    // thrown while handling it is reported in the error box, and the event
    // counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override;

    // Where faults are shown; the real error box unless set. The presenter
    // must outlive its use here.
    void setMessagePresenter(MessagePresenter* presenter) noexcept { presenter_ = presenter; }
    [[nodiscard]] MessagePresenter& messagePresenter() const noexcept;

private:
    MessagePresenter* presenter_ = nullptr;
};

} // namespace tramelo::ui
