// SPDX-License-Identifier: GPL-3.0-or-later
// The main window under a long run of random user actions: typing anything into
// the input box and the unit lists, choosing list entries, switching
// categories, pressing the button, opening and closing about windows, changing
// the decimal point. After every action the window must still be consistent,
// and every conversion must have done exactly what the convert command does
// with the texts the window showed at that moment. Typing is checked against
// what a person expects to see: a typed character appears as typed (a unit
// list may complete it, keeping the typed part and its case), and keys that
// edit nothing, moving the focus and pressing the button change no text.
//
// The run is seeded; TRAMELO_ROBUST_SEED and TRAMELO_ROBUST_ACTIONS choose
// another seed or a longer run. A failure prints the seed, the action's number
// and the actions that led to it.
#include "Application.h"
#include "Oprogramu.h"
#include "Unit1.h"

#include "core_texts.h"
#include "recording_presenter.h"
#include "window_support.h"

#include "tramelo/catalogue.h"
#include "tramelo/convert_command.h"
#include "tramelo/errors.h"
#include "tramelo/number_text.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <random>
#include <string_view>
#include <utility>

namespace {

using tramelo::test::fromUtf8;
using tramelo::test::itemTexts;
using tramelo::test::unitNames;

QtMessageHandler previousHandler = nullptr;

constexpr std::uint64_t kDefaultSeed = 20041102;
// Under AddressSanitizer, which records the stack of every allocation, the
// window's work is many times slower; the run there is shorter.
#if defined(__SANITIZE_ADDRESS__)
#define TRAMELO_ROBUST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAMELO_ROBUST_SANITIZED 1
#endif
#endif
#ifdef TRAMELO_ROBUST_SANITIZED
constexpr int kDefaultActions = 1000;
#else
constexpr int kDefaultActions = 5000;
#endif

const QString kPlaceholder = QStringLiteral("[vyberte]");

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Doubles compared bit for bit, so that -0 and 0 differ.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

QString describe(double value) {
    return QString::number(value, 'g', 17);
}

// Where two lists of box texts first differ, each text cut short.
QString difference(const QStringList& actual, const QStringList& expected) {
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual.at(i) == expected.at(i)) {
        ++i;
    }
    const auto at = [i](const QStringList& list) {
        return i < list.size() ? QStringLiteral("'") + list.at(i).left(200) + QStringLiteral("'")
                               : QStringLiteral("nothing");
    };
    return QStringLiteral("box %1 of %2 shows %3, expected %4 of %5")
        .arg(i + 1)
        .arg(actual.size())
        .arg(at(actual), at(expected))
        .arg(expected.size());
}

// Where two texts first differ, with a little of each around that place.
QString textDifference(const QString& actual, const QString& expected) {
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual.at(i) == expected.at(i)) {
        ++i;
    }
    const qsizetype from = std::max<qsizetype>(0, i - 20);
    return QStringLiteral("the text (%1 long) is '...%2', expected (%3 long) '...%4'")
        .arg(actual.size())
        .arg(actual.mid(from, 60))
        .arg(expected.size())
        .arg(expected.mid(from, 60));
}

// The separator the window is expected to use for a decimal point setting: the
// setting itself when it is one character, else the full stop.
QString expectedSeparator(const QString& setting) {
    return setting.toUcs4().size() == 1 ? setting : QStringLiteral(".");
}

// The window's separator source for a decimal point setting that the test
// changes as it goes.
TfrmHlavni::DecimalSeparatorSource separatorSource(std::shared_ptr<QString> setting) {
    return [setting = std::move(setting)] {
        const QByteArray text = setting->toUtf8();
        return tramelo::DecimalSeparator::fromText(view(text));
    };
}

// One key stroke: a key with modifiers, or text typed as one character.
struct Stroke {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text; // set for typed characters
};

QString describe(const Stroke& stroke) {
    if (!stroke.text.isEmpty()) {
        return stroke.text;
    }
    return QStringLiteral("<") +
           QKeySequence(QKeyCombination(stroke.modifiers, stroke.key)).toString() +
           QStringLiteral(">");
}

// Builds random text and key strokes from the pieces people (and cats) type.
class TextSource {
public:
    explicit TextSource(std::mt19937_64& random) : random_(random) {
        for (const tramelo::CategoryInfo& info : tramelo::categories()) {
            for (const tramelo::Unit& unit : info.units) {
                unitNames_.append(fromUtf8(unit.name));
            }
        }
        setCategory(tramelo::Category::Length);
    }

    // The category whose unit names come up most often.
    void setCategory(tramelo::Category category) { categoryNames_ = unitNames(category); }

    std::uint64_t below(std::uint64_t bound) { return random_() % bound; }
    bool chance(std::uint64_t percent) { return below(100) < percent; }

    template <typename T> const T& pick(const QList<T>& list) {
        return list.at(static_cast<qsizetype>(below(static_cast<std::uint64_t>(list.size()))));
    }

    QString digits(std::uint64_t most) {
        QString text;
        const std::uint64_t count = 1 + below(most);
        for (std::uint64_t i = 0; i < count; ++i) {
            text.append(QChar(u'0' + static_cast<char16_t>(below(10))));
        }
        return text;
    }

    // A piece of text: numbers and their parts, unit names and their
    // beginnings, the placeholder, letters of other scripts, emoji.
    QString piece() {
        static const QList<QString> fixed{
            QStringLiteral("+"),         QStringLiteral("-"),      QStringLiteral(" "),
            QStringLiteral("  "),        QStringLiteral("."),      QStringLiteral(","),
            QStringLiteral("٫"),         QStringLiteral("e"),      QStringLiteral("E"),
            QStringLiteral("e+"),        QStringLiteral("E-"),     QStringLiteral("e-"),
            QStringLiteral("1e400"),     QStringLiteral("-1e308"), QStringLiteral("1e-400"),
            QStringLiteral("e4999"),     QStringLiteral("0"),      QStringLiteral("1.5"),
            QStringLiteral("1,5"),       QStringLiteral("-40"),    QStringLiteral("1e3"),
            QStringLiteral("[vyberte]"), QStringLiteral("[vyb"),   QStringLiteral("žluťoučký"),
            QStringLiteral("Převeď"),    QStringLiteral("٣٫٥"),    QStringLiteral("١٢٣"),
            QStringLiteral("😀"),         QStringLiteral("🇨🇿"),     QStringLiteral("e\u0301"),
            QStringLiteral("\u00a0"),    QStringLiteral("\u200d"), QStringLiteral("ß"),
            QStringLiteral("İ"),         QStringLiteral("∞"),      QStringLiteral("NaN"),
            QStringLiteral("inf"),       QStringLiteral("0x1p3"),  QStringLiteral("１２"),
            QStringLiteral("'"),         QStringLiteral("&"),      QStringLiteral("%"),
            QStringLiteral("M"),         QStringLiteral("MILE"),   QStringLiteral("Nevybrali"),
            QStringLiteral("°"),
        };
        switch (below(6)) {
        case 0:
            return digits(12);
        case 1: {
            // The whole name or a beginning of it, mostly of the window's
            // category, now and then in the other case: a unit list must keep
            // it as typed.
            const QString& name = pick(chance(50) ? categoryNames_ : unitNames_);
            const QString piece =
                chance(50) ? name
                           : name.left(1 + static_cast<qsizetype>(
                                               below(static_cast<std::uint64_t>(name.size()))));
            return chance(50) ? (piece.isLower() ? piece.toUpper() : piece.toLower()) : piece;
        }
        case 2:
            // Any character of the Basic Multilingual Plane but surrogates and
            // the control characters, or beyond it.
            for (;;) {
                const auto code = static_cast<char32_t>(chance(80) ? 0x20 + below(0xD800 - 0x20)
                                                                   : 0x10000 + below(0x10000));
                const QChar::Category kind = QChar::category(code);
                if (kind != QChar::Other_Control && kind != QChar::Other_Format) {
                    return QString::fromUcs4(&code, 1);
                }
            }
        default:
            return pick(fixed);
        }
    }

    // Very long text: digits, or a mixture of pieces.
    QString longText(std::uint64_t most) {
        if (chance(60)) {
            return digits(most);
        }
        QString text;
        const std::uint64_t length = 1 + below(most);
        while (static_cast<std::uint64_t>(text.size()) < length) {
            text.append(piece());
        }
        return text;
    }

    // Key strokes that edit, move the caret, move the focus, choose list
    // entries or press a focused button.
    Stroke key() {
        static const QList<Stroke> keys{
            {Qt::Key_Tab, Qt::NoModifier, {}},       {Qt::Key_Backtab, Qt::ShiftModifier, {}},
            {Qt::Key_Backspace, Qt::NoModifier, {}}, {Qt::Key_Delete, Qt::NoModifier, {}},
            {Qt::Key_Home, Qt::NoModifier, {}},      {Qt::Key_End, Qt::NoModifier, {}},
            {Qt::Key_Left, Qt::NoModifier, {}},      {Qt::Key_Right, Qt::ShiftModifier, {}},
            {Qt::Key_A, Qt::ControlModifier, {}},    {Qt::Key_Z, Qt::ControlModifier, {}},
            {Qt::Key_V, Qt::ControlModifier, {}},    {Qt::Key_C, Qt::ControlModifier, {}},
            {Qt::Key_Up, Qt::NoModifier, {}},        {Qt::Key_Down, Qt::NoModifier, {}},
            {Qt::Key_PageUp, Qt::NoModifier, {}},    {Qt::Key_PageDown, Qt::NoModifier, {}},
            {Qt::Key_Return, Qt::NoModifier, {}},    {Qt::Key_Enter, Qt::KeypadModifier, {}},
            {Qt::Key_Escape, Qt::NoModifier, {}},    {Qt::Key_Space, Qt::NoModifier, {}},
        };
        return pick(keys);
    }

    // What one typing action types: pieces split into characters, with key
    // strokes in between, now and then a very long text.
    QList<Stroke> strokes() {
        QList<Stroke> result;
        const std::uint64_t count = 1 + below(10);
        for (std::uint64_t i = 0; i < count; ++i) {
            if (chance(25)) {
                result.append(key());
                continue;
            }
            const QString text = chance(1) ? longText(400) : piece();
            for (const char32_t code : text.toUcs4()) {
                result.append(Stroke{Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&code, 1)});
            }
        }
        return result;
    }

private:
    std::mt19937_64& random_;
    QStringList unitNames_;
    QStringList categoryNames_;
};

// Sends a key stroke to a widget as the window system would deliver it.
void sendStroke(QWidget* target, const Stroke& stroke) {
    if (stroke.text.isEmpty()) {
        QTest::keyClick(target, stroke.key, stroke.modifiers);
        return;
    }
    // QTest::keyClicks types Latin-1 only; other characters go as the text of
    // a key without a key code, as an input method delivers them.
    const QChar first = stroke.text.front();
    if (stroke.text.size() == 1 && first.unicode() >= 0x20 && first.unicode() < 0x7f) {
        QTest::keyClick(target, first.toLatin1());
    } else {
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, stroke.text, Qt::NoModifier);
    }
}

// Whether a key stroke may change the text of the control it goes to: typed
// text, deleting, pasting, undoing, and choosing a list entry with the arrow
// and page keys. Moving the caret, selecting, copying, Tab, Enter and Esc
// change no text.
bool editsText(const Stroke& stroke) {
    if (!stroke.text.isEmpty()) {
        return true;
    }
    switch (stroke.key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Space:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_V:
    case Qt::Key_Z:
        return stroke.modifiers == Qt::ControlModifier;
    default:
        return false;
    }
}

// What typing text into a line edit gives as a person expects it: the text
// takes the place of the selection, or goes in at the caret, exactly as
// typed; caret is where the caret then stands. A box at its length limit
// takes only what fits, counted as Qt counts it, in UTF-16 code units.
struct Typed {
    QString text;
    qsizetype caret = 0;
};

Typed typedInto(const QLineEdit& edit, const QString& typed) {
    Typed result{edit.text(), edit.cursorPosition()};
    if (edit.hasSelectedText()) {
        result.caret = edit.selectionStart();
        result.text.remove(result.caret, edit.selectedText().size());
    }
    const QString fits = typed.left(std::max<qsizetype>(0, edit.maxLength() - result.text.size()));
    result.text.insert(result.caret, fits);
    result.caret += fits.size();
    return result;
}

} // namespace

class RandomActionsTest : public QObject, private tramelo::test::MainWindowHarness {
    Q_OBJECT

private:
    RecordingPresenter presenter_;
    std::shared_ptr<QString> decimalPoint_;
    std::mt19937_64 random_;
    std::unique_ptr<TextSource> source_;

    // What the test knows the window must show.
    tramelo::Category category_ = tramelo::Category::Length;
    QString separator_ = QStringLiteral(".");
    QList<QPointer<TfrmOProgramu>> aboutWindows_;
    int pendingClicks_ = 0;
    // What the conversions so far have left: the result box, the working
    // values and the boxes shown change through nothing else. The model
    // command runs each conversion beside the window's.
    QString shownResult_;
    bool resultEnabled_ = false;
    tramelo::ConvertCommand model_;
    QStringList information_;
    QStringList errors_;
    int conversions_ = 0;
    int results_ = 0;
    int messages_ = 0;
    int faults_ = 0;

    // The actions so far, the last few of them kept for a failure's report.
    std::deque<QString> history_;
    QStringList failures_;

    // The three texts a conversion reads.
    struct Texts {
        QString input;
        QString source;
        QString target;
    };

    [[nodiscard]] Texts texts() const {
        return {edtZ()->text(), CBoxZ()->currentText(), CBoxDo()->currentText()};
    }

    // Checks that of the three texts at most the one of changeable (none when
    // it is null) is no longer what it was.
    void expectTextsKept(const Texts& before, const QWidget* changeable, const QString& by) {
        const Texts now = texts();
        const auto check = [&](const QWidget* control, const QString& old, const QString& current) {
            if (control != changeable && current != old) {
                failures_.append(
                    QStringLiteral("%1 changed the text of %2 from '%3' to '%4'")
                        .arg(by, control->objectName(), old.left(200), current.left(200)));
            }
        };
        check(edtZ(), before.input, now.input);
        check(CBoxZ(), before.source, now.source);
        check(CBoxDo(), before.target, now.target);
    }

    // The input box or unit list whose text a key stroke to target edits, or
    // null.
    [[nodiscard]] QWidget* textControlOf(const QWidget* target) const {
        for (QWidget* control : {static_cast<QWidget*>(edtZ()), static_cast<QWidget*>(CBoxZ()),
                                 static_cast<QWidget*>(CBoxDo())}) {
            if (target == control || (target != nullptr && target->parentWidget() == control)) {
                return control;
            }
        }
        return nullptr;
    }

    static QLineEdit* lineEditOf(QWidget* control) {
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            return list->lineEdit();
        }
        return qobject_cast<QLineEdit*>(control);
    }

    // Checks a typed character against what a person expects to see: the
    // text as typed, or (when the control takes no such character) the text
    // as it was. A unit list may also complete it: the text up to the caret
    // stays exactly as typed, case included, and the selected rest makes it
    // one of the list's unit names, apart from case.
    void checkTyped(QWidget* control, const QString& before, const Typed& typed) {
        const QString now = lineEditOf(control)->text();
        if (now == before || now == typed.text) {
            return;
        }
        const QString kept = typed.text.left(typed.caret);
        const bool completed = control != edtZ() && now.startsWith(kept) &&
                               lineEditOf(control)->selectedText() == now.mid(kept.size()) &&
                               unitNames(category_).contains(now, Qt::CaseInsensitive);
        expect(completed, QStringLiteral("typing into %1: %2")
                              .arg(control->objectName(), textDifference(now, typed.text)));
    }

    // Moves the focus as Tab or a click would; no text changes by that.
    void focusOn(QWidget* control) {
        const Texts before = texts();
        activateMainWindow();
        control->setFocus(Qt::TabFocusReason);
        expectTextsKept(before, nullptr,
                        QStringLiteral("moving the focus to ") + control->objectName());
    }

    void note(const QString& action) {
        history_.push_back(action);
        if (history_.size() > 25) {
            history_.pop_front();
        }
    }

    void expect(bool condition, const QString& what) {
        if (!condition) {
            failures_.append(what);
        }
    }

    // Brings the main window to the front, as a click on it would.
    void activateMainWindow() {
        const auto active = [this] {
            return QApplication::activeWindow() == window_.get() && window_->isActiveWindow();
        };
        if (!active()) {
            // Asked of the window itself: QWidget::activateWindow does nothing
            // while a drop-down list of the window, even a hidden one that the
            // offscreen platform left active, holds the focus.
            window_->windowHandle()->requestActivate();
            expect(QTest::qWaitFor(active, 5000), QStringLiteral("window not active"));
        }
    }

    // The widget that takes the next key stroke.
    [[nodiscard]] QWidget* keyboardTarget() const {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) {
            focus = window_->focusWidget();
        }
        return focus != nullptr ? focus : window_.get();
    }

    // Runs the model command for each click since the last time, with what
    // the window shows now, and checks that the window's conversions did the
    // same.
    void deliverClicks() {
        const int clicks = pendingClicks_;
        pendingClicks_ = 0;
        if (clicks == 0) {
            return;
        }

        const QByteArray input = edtZ()->text().toUtf8();
        const QByteArray sourceUnit = CBoxZ()->currentText().toUtf8();
        const QByteArray targetUnit = CBoxDo()->currentText().toUtf8();
        const QByteArray separator = separator_.toUtf8();
        const tramelo::ConvertRequest request{category_, view(input), view(sourceUnit),
                                              view(targetUnit),
                                              tramelo::DecimalSeparator::fromText(view(separator))};

        const double baseBefore = model_.baseValue();
        const double resultBefore = model_.resultValue();
        bool newResult = false;
        for (int i = 0; i < clicks; ++i) {
            ++conversions_;
            try {
                const tramelo::ConvertOutcome outcome = model_.run(request);
                if (outcome.kind == tramelo::ConvertOutcome::Kind::Result) {
                    ++results_;
                    shownResult_ = fromUtf8(outcome.text);
                    resultEnabled_ = true;
                    newResult = true;
                } else {
                    ++messages_;
                    information_.append(fromUtf8(outcome.text));
                }
            } catch (const tramelo::Exception& fault) {
                ++faults_;
                errors_.append(tramelo::ui::errorBoxText(fromUtf8(fault.message())));
            }
        }
        const tramelo::ConvertCommand& expected = model_;
        const QString& expectedText = shownResult_;
        const bool expectedEnabled = resultEnabled_;
        const QStringList& expectedInformation = information_;
        const QStringList& expectedErrors = errors_;

        const tramelo::ConvertCommand& actual = window_->convertCommand();
        expect(sameBits(actual.baseValue(), expected.baseValue()),
               QStringLiteral("base value %1, the command gives %2")
                   .arg(describe(actual.baseValue()), describe(expected.baseValue())));
        expect(sameBits(actual.resultValue(), expected.resultValue()),
               QStringLiteral("result value %1, the command gives %2")
                   .arg(describe(actual.resultValue()), describe(expected.resultValue())));
        expect(edtDo()->text() == expectedText,
               QStringLiteral("result box '%1', expected '%2'")
                   .arg(edtDo()->text().left(200), expectedText.left(200)));
        expect(edtDo()->isEnabled() == expectedEnabled,
               QStringLiteral("result box enabled: %1").arg(edtDo()->isEnabled()));
        expect(presenter_.information == expectedInformation,
               QStringLiteral("information: ") +
                   difference(presenter_.information, expectedInformation));
        expect(presenter_.errors == expectedErrors,
               QStringLiteral("errors: ") + difference(presenter_.errors, expectedErrors));

        // An empty input box changes nothing but shows its message.
        if (input.isEmpty()) {
            expect(sameBits(actual.baseValue(), baseBefore) &&
                       sameBits(actual.resultValue(), resultBefore),
                   QStringLiteral("an empty input changed the working values"));
            expect(presenter_.information.size() >= clicks &&
                       presenter_.information.back() == fromUtf8(tramelo::kMessageNoValue),
                   QStringLiteral("an empty input did not say so"));
        }
        // A new result is written in one of the two patterns, with the
        // separator of the moment, and reads back as the stored result value.
        if (!newResult || edtDo()->text() != expectedText) {
            return;
        }
        checkResultText(edtDo()->text(), actual.resultValue());
    }

    void checkResultText(const QString& text, double value) {
        const QString separator = QRegularExpression::escape(separator_);
        static const QString sign = QStringLiteral("^(- | )");
        const QRegularExpression fixed(sign + QStringLiteral("([0-9]{1,4})") + separator +
                                       QStringLiteral("([0-9]{11})$"));
        const QRegularExpression scientific(sign + QStringLiteral("([1-9])") + separator +
                                            QStringLiteral("([0-9]{10}) E([+-][0-9]{2,})$"));
        const QRegularExpressionMatch fixedMatch = fixed.match(text);
        const QRegularExpressionMatch scientificMatch = scientific.match(text);
        const QRegularExpressionMatch& match = fixedMatch.hasMatch() ? fixedMatch : scientificMatch;
        if (!match.hasMatch()) {
            failures_.append(QStringLiteral("result '%1' has neither pattern (separator '%2')")
                                 .arg(text, separator_));
            return;
        }
        QString plain = match.captured(2) + u'.' + match.captured(3);
        if (scientificMatch.hasMatch()) {
            plain += u'e' + scientificMatch.captured(4);
        }
        const double written = plain.toDouble();
        const bool negative = match.captured(1) == QStringLiteral("- ");
        // "- " only when some written digit is not zero.
        expect(!negative || written != 0.0,
               QStringLiteral("negative zero written: '%1'").arg(text));
        const double magnitude = std::fabs(value);
        expect(written == 0.0 || negative == std::signbit(value),
               QStringLiteral("'%1' has the wrong sign for %2").arg(text, describe(value)));
        if (fixedMatch.hasMatch()) {
            expect(magnitude <= 1000.0,
                   QStringLiteral("'%1' for %2 is not scientific").arg(text, describe(value)));
            expect(std::fabs(written - magnitude) <= 1e-11 + 1e-15 * magnitude,
                   QStringLiteral("'%1' does not write %2").arg(text, describe(value)));
        } else {
            expect(magnitude > 1000.0 - 1e-9,
                   QStringLiteral("'%1' for %2 is scientific").arg(text, describe(value)));
            expect(std::fabs(written - magnitude) <= 1e-9 * magnitude,
                   QStringLiteral("'%1' does not write %2").arg(text, describe(value)));
        }
    }

    // The state every action must leave.
    void checkInvariants(const QString& resultBefore, bool enabledBefore) {
        int checked = 0;
        for (QAction* item : categoryItems()) {
            checked += item->isChecked() ? 1 : 0;
        }
        expect(checked == 1, QStringLiteral("%1 category items checked").arg(checked));
        expect(window_->currentCategory() == category_,
               QStringLiteral("the window's category is %1, expected %2")
                   .arg(static_cast<int>(window_->currentCategory()))
                   .arg(static_cast<int>(category_)));
        const QStringList names = unitNames(category_);
        for (QComboBox* list : {CBoxZ(), CBoxDo()}) {
            expect(
                itemTexts(*list) == names,
                QStringLiteral("%1 holds %2").arg(list->objectName(), itemTexts(*list).join(u'|')));
        }
        expect(QString::fromUtf8(
                   window_->decimalSeparator().text().data(),
                   static_cast<qsizetype>(window_->decimalSeparator().text().size())) == separator_,
               QStringLiteral("the separator is not '%1'").arg(separator_));
        expect(!enabledBefore || edtDo()->isEnabled(),
               QStringLiteral("the result box was disabled"));
        expect(edtDo()->isEnabled() || edtDo()->text().isEmpty(),
               QStringLiteral("a disabled result box holds '%1'").arg(edtDo()->text()));
        expect(edtDo()->isReadOnly(), QStringLiteral("the result box became editable"));
        expect(edtZ()->text().size() <= edtZ()->maxLength(),
               QStringLiteral("the input box holds more than it may"));
        expect(edtDo()->text() == shownResult_ || edtDo()->text() == resultBefore,
               QStringLiteral("the result box shows '%1' without a conversion")
                   .arg(edtDo()->text().left(200)));
        expect(edtDo()->text() == shownResult_ && edtDo()->isEnabled() == resultEnabled_,
               QStringLiteral("the result box is not what the last conversion left"));
        expect(sameBits(window_->convertCommand().baseValue(), model_.baseValue()) &&
                   sameBits(window_->convertCommand().resultValue(), model_.resultValue()),
               QStringLiteral("the working values changed without a conversion"));
        for (const QString& message : std::as_const(presenter_.information)) {
            expect(message == fromUtf8(tramelo::kMessageNoValue) ||
                       message == fromUtf8(tramelo::kMessageNoUnits),
                   QStringLiteral("unknown message '%1'").arg(message.left(200)));
        }
        // The reading fault's words around the quoted input, as the core
        // gives them, with the error box's full stop.
        static const QRegularExpression convertError = [] {
            const QString sample = fromUtf8(tramelo::test::readingFault("x"));
            const qsizetype input = sample.indexOf(u'x');
            return QRegularExpression(
                u'^' + QRegularExpression::escape(sample.left(input)) + QStringLiteral(".*") +
                    QRegularExpression::escape(sample.mid(input + 1)) + QStringLiteral("\\.$"),
                QRegularExpression::DotMatchesEverythingOption);
        }();
        static const QString overflow = fromUtf8(tramelo::test::overflowFault()) + u'.';
        for (const QString& error : std::as_const(presenter_.errors)) {
            expect(error == overflow || convertError.match(error).hasMatch(),
                   QStringLiteral("unknown error box text '%1'").arg(error.left(200)));
        }
        int open = 0;
        for (const QPointer<TfrmOProgramu>& about : std::as_const(aboutWindows_)) {
            open += (about != nullptr && about->isVisible()) ? 1 : 0;
        }
        expect(open == aboutWindows_.size(), QStringLiteral("an about window closed by itself"));
        expect(QApplication::activePopupWidget() == nullptr, QStringLiteral("a popup stayed open"));
        expect(QApplication::activeModalWidget() == nullptr, QStringLiteral("a modal box is up"));
    }

    // --- the actions ---

    void typeInto(QWidget* control) {
        focusOn(control);
        // Tab selects the whole text; now and then the caret goes to the end
        // instead, so that the new text is appended.
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (edit == nullptr) {
            edit = static_cast<QComboBox*>(control)->lineEdit();
        }
        const bool append = source_->chance(40) && edit->text().size() < 2000;
        if (append) {
            edit->end(false);
        }
        const QList<Stroke> strokes = source_->strokes();
        QString keys;
        for (const Stroke& stroke : strokes) {
            keys += describe(stroke);
        }
        note(QStringLiteral("type into %1%2: %3")
                 .arg(control->objectName(), append ? QStringLiteral(" (at the end)") : QString(),
                      keys.size() > 120 ? keys.left(120) + QStringLiteral("...") : keys));
        for (const Stroke& stroke : strokes) {
            QWidget* target = keyboardTarget();
            QWidget* textControl = textControlOf(target);
            const Texts before = texts();
            const QString textBefore =
                textControl != nullptr ? lineEditOf(textControl)->text() : QString();
            const Typed typed = textControl != nullptr && !stroke.text.isEmpty()
                                    ? typedInto(*lineEditOf(textControl), stroke.text)
                                    : Typed{};
            sendStroke(target, stroke);
            deliverClicks();
            expectTextsKept(before, editsText(stroke) ? textControl : nullptr,
                            QStringLiteral("the key ") + describe(stroke));
            if (textControl != nullptr && !stroke.text.isEmpty()) {
                checkTyped(textControl, textBefore, typed);
            }
            if (!failures_.isEmpty()) {
                return;
            }
        }
    }

    void chooseListEntry() {
        QComboBox* list = source_->chance(50) ? CBoxZ() : CBoxDo();
        focusOn(list);
        const Texts before = texts();
        if (source_->chance(50)) {
            static const QList<Qt::Key> keys{Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Home,
                                             Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
            const Qt::Key key = source_->pick(keys);
            note(QStringLiteral("choose in %1 with key %2")
                     .arg(list->objectName(), QKeySequence(key).toString()));
            QTest::keyClick(keyboardTarget(), key);
        } else {
            const auto steps = static_cast<int>(source_->below(10));
            note(QStringLiteral("choose in %1's drop-down, %2 down")
                     .arg(list->objectName())
                     .arg(steps));
            list->showPopup();
            QWidget* popup = QApplication::activePopupWidget();
            expect(popup != nullptr, QStringLiteral("the drop-down did not open"));
            if (popup == nullptr) {
                return;
            }
            for (int i = 0; i < steps; ++i) {
                QTest::keyClick(list->view(), Qt::Key_Down);
            }
            QTest::keyClick(list->view(), source_->chance(80) ? Qt::Key_Return : Qt::Key_Escape);
        }
        deliverClicks();
        // The list shows what it showed, or one of its entries.
        expectTextsKept(before, list, QStringLiteral("choosing an entry"));
        const QString now = list->currentText();
        const QString old = list == CBoxZ() ? before.source : before.target;
        expect(now == old || unitNames(category_).contains(now),
               QStringLiteral("choosing an entry in %1 gave '%2'").arg(list->objectName(), now));
    }

    void switchCategory() {
        const QList<QAction*> items = categoryItems();
        const auto index = static_cast<qsizetype>(source_->below(6));
        note(QStringLiteral("choose the category %1").arg(items.at(index)->objectName()));
        const QString input = edtZ()->text();
        const QString result = edtDo()->text();
        const double base = window_->convertCommand().baseValue();
        const double value = window_->convertCommand().resultValue();
        items.at(index)->trigger();
        category_ = tramelo::categories()[static_cast<std::size_t>(index)].id;
        source_->setCategory(category_);
        deliverClicks();
        for (QComboBox* list : {CBoxZ(), CBoxDo()}) {
            expect(list->currentText() == kPlaceholder && list->currentIndex() == -1,
                   QStringLiteral("%1 shows '%2' after the switch")
                       .arg(list->objectName(), list->currentText()));
        }
        expect(edtZ()->text() == input, QStringLiteral("the switch changed the input"));
        expect(edtDo()->text() == result, QStringLiteral("the switch changed the result"));
        expect(sameBits(window_->convertCommand().baseValue(), base) &&
                   sameBits(window_->convertCommand().resultValue(), value),
               QStringLiteral("the switch changed the working values"));
    }

    void pressButton() {
        const Texts before = texts();
        switch (source_->below(3)) {
        case 0:
            note(QStringLiteral("click the button"));
            QTest::mouseClick(btnProved(), Qt::LeftButton);
            break;
        case 1:
            note(QStringLiteral("Space on the button"));
            focusOn(btnProved());
            QTest::keyClick(keyboardTarget(), Qt::Key_Space);
            break;
        default:
            note(QStringLiteral("Enter on the button"));
            focusOn(btnProved());
            QTest::keyClick(keyboardTarget(), Qt::Key_Return);
            break;
        }
        expect(pendingClicks_ == 1, QStringLiteral("%1 clicks for one press").arg(pendingClicks_));
        deliverClicks();
        expectTextsKept(before, nullptr, QStringLiteral("pressing the button"));
    }

    void openAbout() {
        note(QStringLiteral("open an about window"));
        TfrmOProgramu* about = TfrmOProgramu::showNew();
        expect(about != nullptr && about->isVisible() && about->parentWidget() == nullptr,
               QStringLiteral("no about window"));
        aboutWindows_.append(QPointer<TfrmOProgramu>(about));
    }

    void closeAbout() {
        if (aboutWindows_.isEmpty()) {
            return;
        }
        const auto index = static_cast<qsizetype>(
            source_->below(static_cast<std::uint64_t>(aboutWindows_.size())));
        note(
            QStringLiteral("close about window %1 of %2").arg(index + 1).arg(aboutWindows_.size()));
        const QPointer<TfrmOProgramu> about = aboutWindows_.takeAt(index);
        expect(about != nullptr && about->close(),
               QStringLiteral("the about window did not close"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        expect(about == nullptr, QStringLiteral("a closed about window was not freed"));
    }

    QString randomDecimalPoint() {
        static const QList<QString> points{
            QStringLiteral("."),  QStringLiteral(","), QStringLiteral("٫"),
            QStringLiteral("·"),  QStringLiteral("'"), QStringLiteral(""),
            QStringLiteral("ab"), QStringLiteral("😀"), QStringLiteral("e"),
        };
        return source_->pick(points);
    }

    void changeDecimalPoint() {
        const QString point = randomDecimalPoint();
        switch (source_->below(3)) {
        case 0:
            // A new source is read at once.
            note(QStringLiteral("decimal point source '%1'").arg(point));
            decimalPoint_ = std::make_shared<QString>(point);
            window_->setDecimalSeparatorSource(separatorSource(decimalPoint_));
            separator_ = expectedSeparator(point);
            break;
        case 1: {
            // The regional settings change; Qt reports it.
            note(QStringLiteral("regional decimal point '%1', locale change").arg(point));
            *decimalPoint_ = point;
            QEvent localeChange(QEvent::LocaleChange);
            QApplication::sendEvent(window_.get(), &localeChange);
            separator_ = expectedSeparator(point);
            break;
        }
        default:
            // They change, but nothing reports it (yet).
            note(QStringLiteral("regional decimal point '%1', not reported").arg(point));
            *decimalPoint_ = point;
            break;
        }
    }

    void paste() {
        QString text =
            source_->chance(10) ? source_->longText(50000) : source_->piece() + source_->piece();
        // Keys never type a NUL, but a pasted text may hold one.
        if (source_->chance(10)) {
            text.insert(
                static_cast<qsizetype>(source_->below(static_cast<std::uint64_t>(text.size()) + 1)),
                QChar(u'\0'));
        }
        note(QStringLiteral("clipboard holds %1 characters: %2")
                 .arg(text.size())
                 .arg(text.left(60)));
        QApplication::clipboard()->setText(text);
        focusOn(edtZ());
        QTest::keyClick(keyboardTarget(), Qt::Key_V, Qt::ControlModifier);
        deliverClicks();
    }

    void idle() {
        note(QStringLiteral("let the event loop run"));
        QCoreApplication::processEvents();
        deliverClicks();
    }

    void act() {
        const std::uint64_t roll = source_->below(100);
        if (roll < 30) {
            typeInto(edtZ());
        } else if (roll < 45) {
            typeInto(source_->chance(50) ? static_cast<QWidget*>(CBoxZ()) : CBoxDo());
        } else if (roll < 55) {
            chooseListEntry();
        } else if (roll < 63) {
            switchCategory();
        } else if (roll < 78) {
            pressButton();
        } else if (roll < 81) {
            if (aboutWindows_.size() < 6) {
                openAbout();
            } else {
                closeAbout();
            }
        } else if (roll < 84) {
            closeAbout();
        } else if (roll < 89) {
            changeDecimalPoint();
        } else if (roll < 94) {
            paste();
        } else {
            idle();
        }
    }

    // A conversion the test sets up directly, so that the run also sees
    // results and not mostly messages.
    void convertSomething() {
        const QStringList names = unitNames(category_);
        const QString from = source_->pick(names);
        const QString to = source_->pick(names);
        const QString number =
            (source_->chance(30) ? QStringLiteral("-") : QString()) + source_->digits(6) +
            (source_->chance(50) ? separator_ + source_->digits(4) : QString()) +
            (source_->chance(20) ? QStringLiteral("e") + QString::number(source_->below(40))
                                 : QString());
        note(QStringLiteral("convert %1 %2 -> %3").arg(number, from, to));
        typeWhole(edtZ(), number);
        typeWhole(CBoxZ(), from);
        typeWhole(CBoxDo(), to);
        QTest::mouseClick(btnProved(), Qt::LeftButton);
        deliverClicks();
    }

    // Replaces a control's text by typing: Tab selects it all, the keys
    // replace it. A unit name typed into its list stays exactly that name.
    void typeWhole(QWidget* control, const QString& text) {
        focusOn(control);
        lineEditOf(control)->selectAll();
        for (const char32_t code : text.toUcs4()) {
            sendStroke(keyboardTarget(),
                       Stroke{Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&code, 1)});
        }
        expect(lineEditOf(control)->text() == text,
               QStringLiteral("typing '%1' into %2 gave '%3'")
                   .arg(text, control->objectName(), lineEditOf(control)->text()));
    }

    void resetWindow() {
        window_ = std::make_unique<TfrmHlavni>();
        decimalPoint_ = std::make_shared<QString>(QStringLiteral("."));
        window_->setDecimalSeparatorSource(separatorSource(decimalPoint_));
        separator_ = QStringLiteral(".");
        category_ = tramelo::Category::Length;
        shownResult_.clear();
        resultEnabled_ = false;
        model_ = tramelo::ConvertCommand();
        information_.clear();
        errors_.clear();
        connect(btnProved(), &QPushButton::clicked, this, [this] { ++pendingClicks_; });
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

private slots:
    // The offscreen platform's notes on what it can't do (raise windows, grab
    // the keyboard for a drop-down) and the font database's on scripts its
    // fonts lack say nothing about the window; they are left out of the log.
    void initTestCase() {
        previousHandler = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (type == QtWarningMsg &&
                    (message.contains(QStringLiteral("This plugin does not support")) ||
                     message.contains(QStringLiteral("OpenType support missing")))) {
                    return;
                }
                previousHandler(type, context, message);
            });
    }

    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void init() {
        presenter_.information.clear();
        presenter_.errors.clear();
        failures_.clear();
        history_.clear();
        pendingClicks_ = 0;
        // The boxes, the window's and those of faults the application's fault
        // handler reports, are recorded instead of shown.
        tramelo::ui::Application::running()->setMessagePresenter(&presenter_);
        resetWindow();
    }

    void cleanup() {
        for (const QPointer<TfrmOProgramu>& about : std::as_const(aboutWindows_)) {
            delete about.data();
        }
        aboutWindows_.clear();
        window_.reset();
        tramelo::ui::Application::running()->setMessagePresenter(nullptr);
    }

    void randomActions() {
        bool seedGiven = false;
        const auto seed = static_cast<std::uint64_t>(
            qEnvironmentVariable("TRAMELO_ROBUST_SEED").toULongLong(&seedGiven));
        bool countGiven = false;
        const int count = qEnvironmentVariableIntValue("TRAMELO_ROBUST_ACTIONS", &countGiven);
        const std::uint64_t runSeed = seedGiven ? seed : kDefaultSeed;
        const int actions = countGiven && count > 0 ? count : kDefaultActions;
        random_.seed(runSeed);
        source_ = std::make_unique<TextSource>(random_);

        for (int action = 1; action <= actions; ++action) {
            const QString resultBefore = edtDo()->text();
            const bool enabledBefore = edtDo()->isEnabled();
            if (source_->chance(8)) {
                convertSomething();
            } else {
                act();
            }
            checkInvariants(resultBefore, enabledBefore);
            if (!failures_.isEmpty()) {
                QStringList report;
                report.append(QStringLiteral("seed %1 (TRAMELO_ROBUST_SEED), action %2 of %3")
                                  .arg(runSeed)
                                  .arg(action)
                                  .arg(actions));
                report.append(QStringLiteral("last actions:"));
                for (const QString& step : history_) {
                    report.append(QStringLiteral("  ") + step);
                }
                report.append(QStringLiteral("wrong:"));
                for (const QString& failure : std::as_const(failures_)) {
                    report.append(QStringLiteral("  ") + failure);
                }
                QFAIL(qPrintable(report.join(u'\n')));
            }
        }
        qInfo("seed %llu: %d actions, %d conversions: %d results, %d messages, %d faults",
              static_cast<unsigned long long>(runSeed), actions, conversions_, results_, messages_,
              faults_);
        // A run that never reached a result, a message or a fault tested little.
        QVERIFY(results_ > 0);
        QVERIFY(messages_ > 0);
        QVERIFY(faults_ > 0);
    }
};

int main(int argc, char* argv[]) {
    tramelo::ui::Application application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tramelo"));
    RandomActionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "random_actions_test.moc"
