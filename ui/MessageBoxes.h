// SPDX-License-Identifier: GPL-3.0-or-later
// The program's two message boxes: the information box for the convert
// command's messages and the error box for faults.
#pragma once

#include <QString>
#include <QStringView>

namespace tramelo::ui {

// The caption of both boxes.
inline constexpr QStringView kApplicationTitle = u"Tramelo";

// The error box's text: the fault's message, with a full stop appended when
// the message is not empty and its last character's code is above that of '.'
// (so a message ending in a letter, a digit, '?', ':' or '/' gets one, while
// one ending in '.', '!' or a blank is shown as it is).
[[nodiscard]] QString errorBoxText(const QString& message);

// The text a box shows for a message: the message itself up to
// kLongestBoxText characters; a longer one (a fault quoting a pasted
// megabyte) keeps its first and last kLongestBoxText / 2 characters with "…"
// between them, so that the box stays on the screen.
inline constexpr qsizetype kLongestBoxText = 300;
[[nodiscard]] QString shortenedForBox(const QString& message);

// Shows the boxes. The application holds one through this interface (see
// messagePresenter), so that another presenter can stand in for the real
// boxes.
class MessagePresenter {
public:
    MessagePresenter() = default;
    MessagePresenter(const MessagePresenter&) = delete;
    MessagePresenter& operator=(const MessagePresenter&) = delete;
    MessagePresenter(MessagePresenter&&) = delete;
    MessagePresenter& operator=(MessagePresenter&&) = delete;
    virtual ~MessagePresenter() = default;

    // The information box with text exactly as given.
    virtual void showInformation(const QString& text) = 0;
    // The error box for a fault whose message is given (errorBoxText applies).
    virtual void showError(const QString& message) = 0;
};

// The real boxes: modal, centred on the screen, captioned "Tramelo", with a
// single "OK" button that both Enter and Esc press; each is built for its
// message and deleted when it closes.
class MessageBoxPresenter final : public MessagePresenter {
public:
    void showInformation(const QString& text) override;
    void showError(const QString& message) override;

    // The presenter used when none is set.
    static MessageBoxPresenter& instance();
};

} // namespace tramelo::ui
