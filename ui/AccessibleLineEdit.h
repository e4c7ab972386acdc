// SPDX-License-Identifier: GPL-3.0-or-later
// A line edit as assistive technology reads it: Qt's own reading, built on
// the line edit's public interface, with the text's attributes reported as
// one run over the whole text.
#pragma once

#include <QAccessibleWidget>
#include <QString>

class QLineEdit;

namespace tramelo::ui {

// Qt's interface for a line edit reports an empty run of text attributes at
// each offset (it starts and ends there); Orca 43 joins such runs into one
// that ends before the last character, and so leaves that character out
// when it reads the text (" 0.8" for " 0.86", nothing for "1"). This one
// reports the whole text, plain, as one run. Everything else reads as with
// Qt's interface: the same role, names, states and text. Unlike Qt's, it
// changes no read-only line edit.
class LineEditAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit& lineEdit);

    // QAccessibleInterface
    [[nodiscard]] QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    [[nodiscard]] QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void addSelection(int startOffset, int endOffset) override;
    [[nodiscard]] QString attributes(int offset, int* startOffset, int* endOffset) const override;
    [[nodiscard]] int cursorPosition() const override;
    [[nodiscard]] QRect characterRect(int offset) const override;
    [[nodiscard]] int selectionCount() const override;
    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    [[nodiscard]] QString text(int startOffset, int endOffset) const override;
    [[nodiscard]] QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const override;
    [[nodiscard]] QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const override;
    [[nodiscard]] QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setCursorPosition(int position) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    [[nodiscard]] int characterCount() const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    [[nodiscard]] QLineEdit& lineEdit() const;
    // Whether the text is shown as it is (not hidden as a password).
    [[nodiscard]] bool showsText() const;
    [[nodiscard]] bool readableOffset(int& offset, int* startOffset, int* endOffset) const;
    // Sets the text as assistive technology asks, unless the line edit is
    // read-only or its validator refuses the text.
    void changeText(const QString& text);
};

} // namespace tramelo::ui
