// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "AccessKeys.h"
#include "Accessibility.h"
#include "Announcer.h"
#include "Application.h"
#include "HelpLinks.h"
#include "MaximiseGuard.h"
#include "MessageBoxes.h"
#include "Oprogramu.h"
#include "ReadableColours.h"
#include "ScreenPlacement.h"
#include "tramelo/regional_separator.h"

#include <QAction>
#include <QActionGroup>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStringList>

#include <limits>
#include <string_view>
#include <utility>

namespace {

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window was designed for "MS Sans Serif" 8 (11 pixels); where that face is
// missing the nearest installed sans-serif face stands in.
QFont controlFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    return font;
}

// The captions "Z:" and "Do:" are Verdana 13 pixels, bold; DejaVu Sans is
// Verdana's close relative.
QFont captionFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

// The client area below the menu bar.
constexpr int kClientWidth = 495;
constexpr int kClientHeight = 108;

void fillUnitList(QComboBox& list, tramelo::Category category) {
    for (const tramelo::Unit& unit : tramelo::categoryInfo(category).units) {
        list.addItem(fromUtf8(unit.name));
    }
}

// A unit list's text is what was typed (or completed) into it. On leaving
// the field QComboBox would replace a text that matches an entry apart from
// case with that entry ("M" with "m"), although unit names are told apart by
// case; that replacement is switched off. (Enter, which would accept a
// completion in the entry's case, is taken by the window's event filter.)
void keepTypedText(QComboBox& list) {
    QObject::disconnect(list.lineEdit(), &QLineEdit::editingFinished, &list, nullptr);
}

bool isEnter(const QEvent& event) {
    if (event.type() != QEvent::KeyPress) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(event);
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           modifiers == Qt::NoModifier;
}

// No entry chosen and the placeholder in the edit field.
void showPlaceholder(QComboBox& list) {
    list.setCurrentIndex(-1);
    list.setEditText(fromUtf8(tramelo::kPlaceholder));
}

} // namespace

const std::array<TfrmHlavni::CategoryItem, tramelo::kCategoryCount> TfrmHlavni::kCategoryItems{{
    {&Ui::TfrmHlavni::Dlka1, &TfrmHlavni::Dlka1Click, tramelo::Category::Length},
    {&Ui::TfrmHlavni::Obsah1, &TfrmHlavni::Obsah1Click, tramelo::Category::Area},
    {&Ui::TfrmHlavni::Objem1, &TfrmHlavni::Objem1Click, tramelo::Category::Volume},
    {&Ui::TfrmHlavni::Hmotnost1, &TfrmHlavni::Hmotnost1Click, tramelo::Category::Mass},
    {&Ui::TfrmHlavni::Teplota1, &TfrmHlavni::Teplota1Click, tramelo::Category::Temperature},
    {&Ui::TfrmHlavni::Rychlost1, &TfrmHlavni::Rychlost1Click, tramelo::Category::Speed},
}};

TfrmHlavni::TfrmHlavni(QWidget* parent)
    : QMainWindow(parent),
      // The same rule as the command-line tool's, not Qt's own locale data.
      decimalSeparatorSource_([] { return tramelo::regionalSeparator(); }) {
    // Before any control exists: a screen reader that already listens asks
    // for the controls' interfaces as they are made.
    tramelo::ui::installAccessibility();
    ui_.setupUi(this);
    announcer_ = new tramelo::ui::Announcer(*this);
    setUpAppearance();
    setUpMenu();

    connect(ui_.btnProved, &QPushButton::clicked, this, &TfrmHlavni::btnProvedClick);
    ui_.btnProved->installEventFilter(this);
    connect(ui_.Konec1, &QAction::triggered, this, &TfrmHlavni::Konec1Click);
    connect(ui_.Npovda2, &QAction::triggered, this, &TfrmHlavni::Npovda2Click);
    connect(ui_.Oaplikaci1, &QAction::triggered, this, &TfrmHlavni::Oaplikaci1Click);

    readDecimalSeparator();
    FormCreate();
}

TfrmHlavni::~TfrmHlavni() = default;

void TfrmHlavni::setUpAppearance() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui_.centralwidget->setFont(controlFont());
    ui_.lblZ->setFont(captionFont());
    ui_.lblDo->setFont(captionFont());
    ui_.lblZ->adjustSize();
    ui_.lblDo->adjustSize();

    // The input box takes a typed or pasted text whole, however long: cut at
    // QLineEdit's default 32767 characters, a long number would be converted
    // as another one.
    ui_.edtZ->setMaxLength(std::numeric_limits<int>::max());

    QFont resultFont = controlFont();
    resultFont.setBold(true);
    ui_.edtDo->setFont(resultFont);
    setUpColours();

    for (QComboBox* list : {ui_.CBoxZ, ui_.CBoxDo}) {
        list->lineEdit()->setAccessibleName(list->accessibleName());
        list->lineEdit()->setAccessibleDescription(list->accessibleDescription());
        tramelo::ui::labelForScreenReaders(*list, list->accessibleName());
        keepTypedText(*list);
        list->installEventFilter(this);
    }

    // Fixed size: the client area plus the menu bar above it; never maximised.
    setFixedSize(kClientWidth, kClientHeight + ui_.MainMenu1->sizeHint().height());
    tramelo::ui::keepUnmaximised(*this);
    // At the designed place, or as near it as the screen allows.
    tramelo::ui::keepOnScreen(*this, kFramePosition);
    ui_.edtZ->setFocus();
}

// The result box keeps its cream ground under every colour scheme. Its text
// is the scheme's where that is readable on cream, as under a light scheme;
// under a dark one, whose light text would vanish there, it is black.
void TfrmHlavni::setUpColours() {
    const QPalette scheme = palette();
    QPalette result = ui_.edtDo->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        result.setColor(group, QPalette::Base, tramelo::ui::kCream);
        result.setColor(
            group, QPalette::Text,
            tramelo::ui::readableOn(tramelo::ui::kCream,
                                    {scheme.color(group, QPalette::Text), QColor(Qt::black)}));
    }
    ui_.edtDo->setPalette(result);
}

void TfrmHlavni::setUpMenu() {
    categoryGroup_ = new QActionGroup(this);
    categoryGroup_->setObjectName(QStringLiteral("TypJednotekGroup"));
    categoryGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    // Each item shows its category's caption, from which it takes its access
    // key below. "Délka" is checked in the design data.
    for (const CategoryItem& row : kCategoryItems) {
        QAction* item = ui_.*row.item;
        item->setText(fromUtf8(tramelo::categoryInfo(row.category).caption));
        categoryGroup_->addAction(item);
        connect(item, &QAction::triggered, this, row.handler);
    }

    for (QAction* action : ui_.Npovda1->actions()) {
        if (action->isSeparator()) {
            action->setObjectName(QStringLiteral("N1"));
        }
    }

    tramelo::ui::assignAccessKeys(*ui_.MainMenu1);
}

void TfrmHlavni::setDecimalSeparatorSource(DecimalSeparatorSource source) {
    decimalSeparatorSource_ = std::move(source);
    readDecimalSeparator();
}

void TfrmHlavni::readDecimalSeparator() {
    separator_ = decimalSeparatorSource_();
}

void TfrmHlavni::changeEvent(QEvent* event) {
    // The colour scheme changed: the result box's colours follow it.
    if (event->type() == QEvent::PaletteChange) {
        setUpColours();
    }
    if (event->type() == QEvent::LocaleChange) {
        // The separator comes from a replaceable source, which may fail.
        tramelo::ui::runHandler([this] { readDecimalSeparator(); });
    }
    QMainWindow::changeEvent(event);
}

bool TfrmHlavni::eventFilter(QObject* watched, QEvent* event) {
    if (!isEnter(*event)) {
        return QMainWindow::eventFilter(watched, event);
    }
    // The button is no default button, so QPushButton leaves Enter alone; like
    // Space, Enter presses the button that has the focus.
    if (watched == ui_.btnProved) {
        ui_.btnProved->click();
        return true;
    }
    // In a unit list Enter does nothing: the line edit would replace a
    // completed text by the entry, in the entry's case ("G" completed to
    // "Grain" would become "grain").
    return watched == ui_.CBoxZ || watched == ui_.CBoxDo;
}

tramelo::Category TfrmHlavni::categoryOf(const QAction& item) const {
    for (const CategoryItem& row : kCategoryItems) {
        if (ui_.*row.item == &item) {
            return row.category;
        }
    }
    return tramelo::Category::Length;
}

tramelo::Category TfrmHlavni::currentCategory() const {
    const QAction* checked = categoryGroup_->checkedAction();
    return checked != nullptr ? categoryOf(*checked) : tramelo::Category::Length;
}

void TfrmHlavni::FormCreate() {
    fillUnitList(*ui_.CBoxZ, tramelo::Category::Length);
    fillUnitList(*ui_.CBoxDo, tramelo::Category::Length);
    showPlaceholder(*ui_.CBoxZ);
    showPlaceholder(*ui_.CBoxDo);
}

void TfrmHlavni::btnProvedClick() {
    // A fault (a number that can't be read, an overflow) ends the command: the
    // working values keep what it stored before, the result box is left alone,
    // and the error box shows the fault.
    tramelo::ui::runHandler([this] {
        // The request looks into these buffers; they live until the command is
        // done.
        const QByteArray input = ui_.edtZ->text().toUtf8();
        const QByteArray source = ui_.CBoxZ->currentText().toUtf8();
        const QByteArray target = ui_.CBoxDo->currentText().toUtf8();
        const tramelo::ConvertRequest request{currentCategory(), view(input), view(source),
                                              view(target), separator_};

        const tramelo::ConvertOutcome outcome = command_.run(request);
        if (outcome.kind == tramelo::ConvertOutcome::Kind::Result) {
            ui_.edtDo->setEnabled(true);
            ui_.edtDo->setText(fromUtf8(outcome.text));
            // The focus stays on the button: the result is announced, with
            // its unit, each time, even when it has not changed.
            announcer_->announce(QStringLiteral("Výsledek: %1 %2")
                                     .arg(ui_.edtDo->text().trimmed(), ui_.CBoxDo->currentText()));
        } else {
            tramelo::ui::messagePresenter().showInformation(fromUtf8(outcome.text));
        }
    });
}

void TfrmHlavni::switchCategory(const QAction& item) {
    // Choosing the item has checked it, and the exclusive group has unchecked
    // the others; an item chosen again stays checked.
    const tramelo::Category category = categoryOf(item);
    ui_.CBoxZ->clear();
    ui_.CBoxDo->clear();
    fillUnitList(*ui_.CBoxZ, category);
    fillUnitList(*ui_.CBoxDo, category);
    // Clearing and refilling a list changes its edit text; both show the
    // placeholder again, with no entry chosen.
    showPlaceholder(*ui_.CBoxZ);
    showPlaceholder(*ui_.CBoxDo);
    // The menu closes without a word about the choice: it is confirmed.
    announcer_->announce(QStringLiteral("Typ jednotek: ") +
                         fromUtf8(tramelo::categoryInfo(category).caption));
}

void TfrmHlavni::Dlka1Click() {
    switchCategory(*ui_.Dlka1);
}

void TfrmHlavni::Obsah1Click() {
    switchCategory(*ui_.Obsah1);
}

void TfrmHlavni::Objem1Click() {
    switchCategory(*ui_.Objem1);
}

void TfrmHlavni::Hmotnost1Click() {
    switchCategory(*ui_.Hmotnost1);
}

void TfrmHlavni::Teplota1Click() {
    switchCategory(*ui_.Teplota1);
}

void TfrmHlavni::Rychlost1Click() {
    switchCategory(*ui_.Rychlost1);
}

void TfrmHlavni::Konec1Click() {
    close();
}

void TfrmHlavni::Npovda2Click() {
    tramelo::ui::openHelpPage(tramelo::ui::messagePresenter());
}

void TfrmHlavni::Oaplikaci1Click() {
    TfrmOProgramu::showNew();
}
