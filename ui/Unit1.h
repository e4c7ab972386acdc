// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: one number and two unit lists in, the result out.
#pragma once

#include "tramelo/catalogue.h"
#include "tramelo/convert_command.h"
#include "tramelo/number_text.h"

#include "ui_Unit1.h"

#include <QMainWindow>
#include <QPoint>

#include <array>
#include <functional>

class QActionGroup;

namespace tramelo::ui {
class Announcer;
} // namespace tramelo::ui

class TfrmHlavni final : public QMainWindow {
    Q_OBJECT

public:
    // Where the window opens: the frame's top-left corner on the screen, as
    // designed.
    static constexpr QPoint kFramePosition{224, 167};

    // Where the decimal separator is read from: the regional settings unless
    // replaced.
    using DecimalSeparatorSource = std::function<tramelo::DecimalSeparator()>;

    explicit TfrmHlavni(QWidget* parent = nullptr);
    ~TfrmHlavni() override;

    TfrmHlavni(const TfrmHlavni&) = delete;
    TfrmHlavni& operator=(const TfrmHlavni&) = delete;
    TfrmHlavni(TfrmHlavni&&) = delete;
    TfrmHlavni& operator=(TfrmHlavni&&) = delete;

    // Replaces where the decimal separator comes from and reads it at once.
    void setDecimalSeparatorSource(DecimalSeparatorSource source);

    // The separator the next conversion reads and writes numbers with.
    [[nodiscard]] tramelo::DecimalSeparator decimalSeparator() const noexcept { return separator_; }

    // The category whose item is checked in the "Typ jednotek" menu.
    [[nodiscard]] tramelo::Category currentCategory() const;

    // The convert command with the window's working values.
    [[nodiscard]] const tramelo::ConvertCommand& convertCommand() const noexcept {
        return command_;
    }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void FormCreate();
    void btnProvedClick();
    void Dlka1Click();
    void Obsah1Click();
    void Objem1Click();
    void Hmotnost1Click();
    void Teplota1Click();
    void Rychlost1Click();
    void Konec1Click();
    void Npovda2Click();
    void Oaplikaci1Click();

private:
    // A radio item of the "Typ jednotek" menu: the form's action, its handler
    // and the category it chooses.
    struct CategoryItem {
        QAction* Ui::TfrmHlavni::*item;
        void (TfrmHlavni::*handler)();
        tramelo::Category category;
    };
    // The six items in menu order, which is the catalogue's order.
    static const std::array<CategoryItem, tramelo::kCategoryCount> kCategoryItems;

    void setUpAppearance();
    void setUpColours();
    void setUpMenu();
    [[nodiscard]] tramelo::Category categoryOf(const QAction& item) const;
    void switchCategory(const QAction& item);
    void readDecimalSeparator();

    Ui::TfrmHlavni ui_{};
    QActionGroup* categoryGroup_ = nullptr;
    tramelo::ConvertCommand command_;
    tramelo::DecimalSeparator separator_;
    DecimalSeparatorSource decimalSeparatorSource_;
    // Tells a screen reader's user what changed where the focus is not.
    tramelo::ui::Announcer* announcer_ = nullptr;
};
