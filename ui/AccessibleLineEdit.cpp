// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleLineEdit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QRect>
#include <QValidator>

namespace tramelo::ui {
namespace {

// The offsets AT-SPI uses for "the end of the text" and "the cursor".
constexpr int kEndOfText = -1;
constexpr int kCursor = -2;

} // namespace

// Holds no copy of the text: the methods below read the line edit anew at each call.
LineEditAccessible::LineEditAccessible(QLineEdit& lineEdit)
    : QAccessibleWidget(&lineEdit, QAccessible::EditableText) {}

// The cast holds because the constructor takes nothing but a QLineEdit, and widget() gives that
// same object back.
QLineEdit& LineEditAccessible::lineEdit() const {
    return *static_cast<QLineEdit*>(widget());
}

// Both password modes and NoEcho count as hidden; only Normal shows the text.
bool LineEditAccessible::showsText() const {
    return lineEdit().echoMode() == QLineEdit::Normal;
}

QString LineEditAccessible::text(QAccessible::Text kind) const {
    QString result;
    if (kind == QAccessible::Value) {
        if (showsText()) {
            result = lineEdit().text();
        } else if (lineEdit().echoMode() != QLineEdit::NoEcho) {
            // One asterisk for each UTF-16 unit, so "abc" reads as "***". With NoEcho not even the
            // length is given here.
            result = QString(lineEdit().text().size(), u'*');
        }
    }
    // Reached with an empty result for each kind other than Value, so names and descriptions come
    // from Qt's widget interface.
    if (result.isEmpty()) {
        result = QAccessibleWidget::text(kind);
    }
    // The placeholder serves as the description only when the widget has none of its own.
    if (result.isEmpty() && kind == QAccessible::Description) {
        result = lineEdit().placeholderText();
    }
    return result;
}

void LineEditAccessible::setText(QAccessible::Text kind, const QString& text) {
    if (kind != QAccessible::Value) {
        QAccessibleWidget::setText(kind, text);
        return;
    }
    changeText(text);
}

// The common way in for setText(), deleteText(), insertText() and replaceText(). They hand over
// the whole new text, so it is either taken as a whole or the old one stays.
void LineEditAccessible::changeText(const QString& text) {
    if (lineEdit().isReadOnly()) {
        return;
    }
    // A copy, because validate() may rewrite the text it is given; the rewritten form is what gets
    // set.
    QString accepted = text;
    if (const QValidator* validator = lineEdit().validator(); validator != nullptr) {
        int position = 0;
        // QLineEdit::setText() doesn't ask the validator, so it is asked here. Intermediate, a
        // text that could still become valid with more typing, is refused too.
        if (validator->validate(accepted, position) != QValidator::Acceptable) {
            return;
        }
    }
    lineEdit().setText(accepted);
}

QAccessible::State LineEditAccessible::state() const {
    // As Qt 6 reports a line edit: editable, and read-only besides where it
    // is.
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = lineEdit().isReadOnly();
    if (!showsText()) {
        state.passwordEdit = true;
    }
    state.selectableText = true;
    return state;
}

// The casts are needed before the pointer becomes void*: each base class has its own place within
// the object, and the caller turns the pointer straight back into the interface it asked for.
void* LineEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString LineEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const int length = characterCount();
    if (offset == kCursor) {
        offset = cursorPosition();
    } else if (offset == kEndOfText) {
        offset = length;
    }
    // The offset just behind the last character is valid: for "1", offsets 0 and 1 both give the
    // run 0 to 1, as does -1, while 2 gives -1 and -1. The returned string is empty either way, so
    // only the range tells them apart.
    if (offset < 0 || offset > length) {
        *startOffset = -1;
        *endOffset = -1;
        return {};
    }
    // One run, from the first character to the end: a line edit shows its
    // whole text in one font and one colour. The attributes themselves are
    // the default ones, so none is named.
    *startOffset = 0;
    *endOffset = length;
    return {};
}

int LineEditAccessible::characterCount() const {
    return static_cast<int>(lineEdit().text().size());
}

QString LineEditAccessible::text(int startOffset, int endOffset) const {
    if (!showsText()) {
        return {};
    }
    // endOffset is exclusive: 1 to 3 of "0.86" gives ".8".
    return lineEdit().text().mid(startOffset, endOffset - startOffset);
}

// Qt's base class finds the word or character boundaries, here and in the next two methods;
// readableOffset() goes first to turn the cursor offset into a real one and to stop at hidden
// text.
QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    if (!readableOffset(offset, startOffset, endOffset)) {
        return {};
    }
    return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    if (!readableOffset(offset, startOffset, endOffset)) {
        return {};
    }
    return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    if (!readableOffset(offset, startOffset, endOffset)) {
        return {};
    }
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
}

// The offset a reading at offset starts from, with the caret's place for the
// cursor offset; false, with no range, when the text is hidden (a password).
bool LineEditAccessible::readableOffset(int& offset, int* startOffset, int* endOffset) const {
    if (!showsText()) {
        *startOffset = *endOffset = -1;
        return false;
    }
    // offset is a reference, so the caller passes the caret's place on to Qt. Other offsets, -1
    // included, go through unchanged.
    if (offset == kCursor) {
        offset = cursorPosition();
    }
    return true;
}

int LineEditAccessible::cursorPosition() const {
    return lineEdit().cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position) {
    lineEdit().setCursorPosition(position);
}

// As Qt's own interface measures it: across from the start of the text, on
// the line below the top margin, the character's width and the font's
// height, in screen coordinates.
QRect LineEditAccessible::characterRect(int offset) const {
    // The displayed text, not the real one, so that a password is measured by its mask characters;
    // with NoEcho it is empty and no offset has a rectangle.
    const QString shown = lineEdit().displayText();
    if (offset < 0 || offset >= shown.size()) {
        return {};
    }
    const QFontMetrics metrics(lineEdit().font());
    const QRect rect(metrics.horizontalAdvance(shown.left(offset)), lineEdit().textMargins().top(),
                     metrics.horizontalAdvance(shown.mid(offset, 1)), metrics.height());
    return rect.translated(lineEdit().mapToGlobal(QPoint(0, 0)));
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const {
    return lineEdit().cursorPositionAt(lineEdit().mapFromGlobal(point));
}

int LineEditAccessible::selectionCount() const {
    return lineEdit().hasSelectedText() ? 1 : 0;
}

// A line edit has at most one selection, at index 0; any other index, or no selection, gives 0 to
// 0. With the "8" of "0.86" selected the range is 2 to 3.
void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !lineEdit().hasSelectedText()) {
        return;
    }
    *startOffset = lineEdit().selectionStart();
    *endOffset = *startOffset + static_cast<int>(lineEdit().selectedText().size());
}

// There is no second selection to add, so this replaces the present one.
void LineEditAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        lineEdit().deselect();
    }
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        // QLineEdit wants a start and a length: 2 to 4 becomes start 2, length 2.
        lineEdit().setSelection(startOffset, endOffset - startOffset);
    }
}

// The line edit scrolls to keep its cursor in view. Going to the end first and the start last
// makes sure that the start is visible, and leaves the cursor there.
void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    lineEdit().setCursorPosition(endIndex);
    lineEdit().setCursorPosition(startIndex);
}

// text() returns a copy, so the line edit is untouched until changeText() accepts the result.
void LineEditAccessible::deleteText(int startOffset, int endOffset) {
    changeText(lineEdit().text().remove(startOffset, endOffset - startOffset));
}

void LineEditAccessible::insertText(int offset, const QString& text) {
    changeText(lineEdit().text().insert(offset, text));
}

// Done in one step so that the validator judges just the final text; a deletion followed by an
// insertion could be refused halfway.
void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    changeText(lineEdit().text().replace(startOffset, endOffset - startOffset, text));
}

} // namespace tramelo::ui
