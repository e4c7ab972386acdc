// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of both windows and of the two boxes is readable on what lies
// behind it, under the light palette and under two dark ones (qt6ct's, and
// the program's own for a desktop that prefers dark). Both colours are
// read from the window as drawn: the text's from its palette (and found among
// the drawn pixels), the ground as the colour that most of the control's box
// shows. Their WCAG 2 contrast ratio must reach 4.5. Under the light palette
// the designed colours are kept exactly.
#include "Application.h"
#include "ColourSchemeFollower.h"
#include "Oprogramu.h"
#include "ReadableColours.h"
#include "Unit1.h"

#include "modal_box_watcher.h"
#include "recording_presenter.h"
#include "window_support.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QtTest/QTest>

#include <algorithm>
#include <array>
#include <memory>

namespace {

using tramelo::test::requireChild;
using tramelo::ui::contrastRatio;
using tramelo::ui::kMinimumContrast;

constexpr int kRoles = 21; // QPalette::WindowText .. QPalette::PlaceholderText

// qt6ct's "darker" colour scheme (its colors/darker.conf): for each colour
// group the 21 roles in QPalette::ColorRole order, as qt6ct sets them.
constexpr std::array<const char*, kRoles> kDarkerActive{
    "#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e", "#4a4947", "#ffffff",
    "#ffffff", "#ffffff", "#3d3d3d", "#222020", "#e7e4e0", "#12608a", "#f9f9f9",
    "#0986d3", "#a70b06", "#5c5b5a", "#ffffff", "#3f3f36", "#ffffff", "#80ffffff"};
constexpr std::array<const char*, kRoles> kDarkerDisabled{
    "#808080", "#424245", "#979797", "#5e5c5b", "#302f2e", "#4a4947", "#808080",
    "#ffffff", "#808080", "#3d3d3d", "#222020", "#e7e4e0", "#12608a", "#808080",
    "#0986d3", "#a70b06", "#5c5b5a", "#ffffff", "#3f3f36", "#ffffff", "#80ffffff"};

QPalette darkerPalette() {
    QPalette palette;
    for (int role = 0; role < kRoles; ++role) {
        const auto colourRole = static_cast<QPalette::ColorRole>(role);
        const QColor active(QString::fromLatin1(kDarkerActive.at(static_cast<std::size_t>(role))));
        palette.setColor(QPalette::Active, colourRole, active);
        palette.setColor(QPalette::Inactive, colourRole, active);
        palette.setColor(
            QPalette::Disabled, colourRole,
            QColor(QString::fromLatin1(kDarkerDisabled.at(static_cast<std::size_t>(role)))));
    }
    return palette;
}

// The light palette: the style's own, as on a desktop without a colour scheme.
QPalette lightPalette() {
    return QApplication::style()->standardPalette();
}

// "dark": qt6ct's; "portal dark": the program's own, which it sets where
// the desktop portal asks for a dark style; "light": the style's own.
QPalette namedPalette(const QString& name) {
    if (name == u"dark") {
        return darkerPalette();
    }
    return name == u"portal dark" ? tramelo::ui::darkPalette() : lightPalette();
}

// A text as drawn: its colour and the colour behind it.
struct Drawn {
    QColor text;
    QColor ground;
    // Some pixel of the box is nearer the text's colour than halfway from the
    // ground to it: the text is drawn in that colour (small antialiased
    // strokes may never reach it exactly).
    bool textFound = false;
    [[nodiscard]] double ratio() const { return contrastRatio(text, ground); }
};

// The colour most pixels of rect show. Where several come close to that (the
// rows of a button's gradient), the one the text stands out from least.
QColor groundColour(const QImage& image, const QRect& rect, const QColor& text) {
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xff000000U];
        }
    }
    int most = 0;
    for (const int count : std::as_const(counts)) {
        most = std::max(most, count);
    }
    QColor ground;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor colour = QColor::fromRgb(it.key());
        if (it.value() * 10 >= most * 9 &&
            (!ground.isValid() || contrastRatio(text, colour) < contrastRatio(text, ground))) {
            ground = colour;
        }
    }
    return ground;
}

int distance(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

// The text that widget draws in the colour of role, read from a picture of
// its window (the window must be shown and active, as a person sees it). The
// ground is taken inside the box's frame, where a button's border or an edit
// box's frame no longer counts.
Drawn drawnText(QWidget& widget, QPalette::ColorRole role) {
    QWidget* window = widget.window();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect box = QRect(widget.mapTo(window, QPoint(0, 0)), widget.size()) & image.rect();
    const QRect inside = box.height() > 12 ? box.adjusted(3, 3, -3, -3) : box;
    Drawn drawn;
    drawn.text = widget.palette().color(role);
    drawn.ground = groundColour(image, inside, drawn.text);
    const QRgb text = drawn.text.rgb();
    const int halfway = distance(text, drawn.ground.rgb()) / 2;
    for (int y = box.top(); y <= box.bottom() && !drawn.textFound; ++y) {
        for (int x = box.left(); x <= box.right() && !drawn.textFound; ++x) {
            drawn.textFound = distance(image.pixel(x, y), text) < halfway;
        }
    }
    return drawn;
}

QString described(const Drawn& drawn) {
    return QStringLiteral("%1 on %2: %3")
        .arg(drawn.text.name(), drawn.ground.name())
        .arg(drawn.ratio(), 0, 'f', 2);
}

// Shows a window and makes it the active one.
bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

class ColoursTest : public QObject {
    Q_OBJECT

    RecordingPresenter presenter_;

    // Both windows, made under the current application palette: the main
    // window after converting 1 mile to nautical miles, so that every box
    // holds a text.
    struct Windows {
        std::unique_ptr<TfrmHlavni> main;
        std::unique_ptr<TfrmOProgramu> about;
    };
    Windows makeWindows() {
        Windows windows{std::make_unique<TfrmHlavni>(), std::make_unique<TfrmOProgramu>()};
        TfrmHlavni& main = *windows.main;
        main.setDecimalSeparatorSource([] { return tramelo::DecimalSeparator::fromText("."); });
        requireChild<QLineEdit>(main, u"edtZ")->setText(QStringLiteral("1"));
        requireChild<QComboBox>(main, u"CBoxZ")->setEditText(QStringLiteral("mile"));
        requireChild<QComboBox>(main, u"CBoxDo")->setEditText(QStringLiteral("n mile"));
        QTest::mouseClick(requireChild<QPushButton>(main, u"btnProved"), Qt::LeftButton);
        return windows;
    }

    static QWidget* textWidget(const Windows& windows, const QString& window, const QString& name) {
        const QWidget& parent = window == u"main" ? static_cast<QWidget&>(*windows.main)
                                                  : static_cast<QWidget&>(*windows.about);
        if (name == u"Memo1") {
            return requireChild<QPlainTextEdit>(parent, name)->viewport();
        }
        if (name == u"CBoxZ" || name == u"CBoxDo") {
            return requireChild<QComboBox>(parent, name)->lineEdit();
        }
        return requireChild<QWidget>(parent, name);
    }

private slots:
    void init() { tramelo::ui::Application::running()->setMessagePresenter(&presenter_); }

    void cleanup() {
        QApplication::setPalette(lightPalette());
        tramelo::ui::Application::running()->setMessagePresenter(nullptr);
    }

    // The formula, on pairs whose ratios are well known.
    void contrastRatioOfKnownPairs_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("equal colours") << QColor(0x336699) << QColor(0x336699) << 1.0;
        QTest::newRow("#767676 on white, just readable")
            << QColor(0x767676) << QColor(Qt::white) << 4.54;
        QTest::newRow("#777777 on white, just not")
            << QColor(0x777777) << QColor(Qt::white) << 4.48;
        QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
        QTest::newRow("white on cream") << QColor(Qt::white) << QColor(255, 251, 240) << 1.034;
    }

    void contrastRatioOfKnownPairs() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.005,
                 qPrintable(QString::number(contrastRatio(a, b))));
    }

    void readableOnPicksTheFirstReadableCandidate_data() {
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<QColor>("chosen");
        QTest::newRow("the first is readable")
            << QColor(0xefefef) << QColor(Qt::blue) << QColor(Qt::white) << QColor(Qt::blue);
        QTest::newRow("the second is")
            << QColor(0x222020) << QColor(Qt::blue) << QColor(Qt::white) << QColor(Qt::white);
        // Neither: the last is lightened on a dark ground, darkened on a light
        // one, just until it is readable.
        QTest::newRow("none, dark ground")
            << QColor(0x222020) << QColor(Qt::blue) << QColor(0x0986d3) << QColor();
        QTest::newRow("none, light ground")
            << QColor(Qt::white) << QColor(Qt::yellow) << QColor(0x808080) << QColor();
        QTest::newRow("none, middle grey")
            << QColor(0x777777) << QColor(0x777777) << QColor(0x787878) << QColor();
    }

    void readableOnPicksTheFirstReadableCandidate() {
        QFETCH(QColor, ground);
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(QColor, chosen);
        const QColor readable = tramelo::ui::readableOn(ground, {first, second});
        QVERIFY2(contrastRatio(readable, ground) >= kMinimumContrast, qPrintable(readable.name()));
        if (chosen.isValid()) {
            QCOMPARE(readable, chosen);
        } else {
            QVERIFY(readable != first && readable != second);
            // Lighter on a dark ground, darker on a light one.
            const bool darkGround = tramelo::ui::relativeLuminance(ground) < 0.18;
            QCOMPARE(tramelo::ui::relativeLuminance(readable) >
                         tramelo::ui::relativeLuminance(second),
                     darkGround);
        }
    }

    // Each text of both windows, under each palette. designedText and
    // designedGround, where valid, are the colours the design fixes; under
    // the light palette they are kept exactly.
    void everyTextIsReadable_data() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("designedText");
        QTest::addColumn<QColor>("designedGround");
        struct Text {
            const char* window;
            const char* name;
            QPalette::ColorRole role;
            QColor designedText;
            QColor designedGround;
        };
        const std::array texts{
            Text{"main", "MainMenu1", QPalette::ButtonText, {}, {}},
            Text{"main", "lblZ", QPalette::WindowText, {}, {}},
            Text{"main", "lblDo", QPalette::WindowText, {}, {}},
            Text{"main", "edtZ", QPalette::Text, {}, {}},
            Text{"main", "edtDo", QPalette::Text, {}, tramelo::ui::kCream},
            Text{"main", "CBoxZ", QPalette::Text, {}, {}},
            Text{"main", "CBoxDo", QPalette::Text, {}, {}},
            Text{"main", "btnProved", QPalette::ButtonText, {}, {}},
            Text{"about", "Memo1", QPalette::Text, {}, {}},
            Text{"about", "Label1", QPalette::WindowText, tramelo::ui::kLinkBlue, {}},
            Text{"about", "Label2", QPalette::WindowText, tramelo::ui::kCaptionBlack, {}},
            Text{"about", "Label3", QPalette::WindowText, tramelo::ui::kLinkBlue, {}},
        };
        for (const char* palette : {"light", "dark", "portal dark"}) {
            for (const auto& text : texts) {
                QTest::addRow("%s: %s", palette, text.name)
                    << QString::fromLatin1(palette) << QString::fromLatin1(text.window)
                    << QString::fromLatin1(text.name) << static_cast<int>(text.role)
                    << text.designedText << text.designedGround;
            }
        }
    }

    void everyTextIsReadable() {
        QFETCH(QString, palette);
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QColor, designedText);
        QFETCH(QColor, designedGround);
        QApplication::setPalette(namedPalette(palette));
        const Windows windows = makeWindows();
        QWidget* widget = textWidget(windows, window, name);
        QVERIFY(showActive(*widget->window()));

        const Drawn drawn = drawnText(*widget, static_cast<QPalette::ColorRole>(role));
        qInfo("contrast | %s | %s | %s", qPrintable(palette), qPrintable(name),
              qPrintable(described(drawn)));
        QVERIFY2(drawn.textFound,
                 qPrintable(QStringLiteral("no pixel of %1 in the box").arg(drawn.text.name())));
        QVERIFY2(drawn.ratio() >= kMinimumContrast, qPrintable(described(drawn)));
        if (palette == u"light") {
            if (designedText.isValid()) {
                QCOMPARE(drawn.text, designedText);
            }
            if (designedGround.isValid()) {
                QCOMPARE(drawn.ground, designedGround);
            }
        }
    }

    // The about window's text box and logo panel are part of the window:
    // they show the window's own colour, also in schemes where the button
    // colour differs from it.
    void aboutWindowIsOneGround_data() {
        QTest::addColumn<QString>("palette");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
        QTest::newRow("portal dark") << "portal dark";
    }

    void aboutWindowIsOneGround() {
        QFETCH(QString, palette);
        QApplication::setPalette(namedPalette(palette));
        TfrmOProgramu about;
        QVERIFY(showActive(about));
        const QColor ground = about.palette().color(QPalette::Window);
        const QImage image = about.grab().toImage();
        QCOMPARE(QColor(image.pixel(2, 2)), ground);
        // Below the text, in the text box; beside the logo, on the panel.
        QCOMPARE(QColor(image.pixel(8 + 2, 8 + 86)), ground);
        QCOMPARE(QColor(image.pixel(160 + 2, 56 + 2)), ground);
    }

    // Both boxes' text and button, under each palette.
    void boxTextsAreReadable_data() {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("input");
        for (const char* palette : {"light", "dark", "portal dark"}) {
            QTest::addRow("%s: information box", palette) << QString::fromLatin1(palette) << "";
            QTest::addRow("%s: error box", palette) << QString::fromLatin1(palette) << "abc";
        }
    }

    void boxTextsAreReadable() {
        QFETCH(QString, palette);
        QFETCH(QString, input);
        QApplication::setPalette(namedPalette(palette));
        TfrmHlavni main;
        main.setDecimalSeparatorSource([] { return tramelo::DecimalSeparator::fromText("."); });
        tramelo::ui::Application::running()->setMessagePresenter(nullptr);
        requireChild<QLineEdit>(main, u"edtZ")->setText(input);
        QVERIFY(showActive(main));
        QList<Drawn> seen;
        ModalBoxWatcher watcher;
        watcher.inspect = [&seen](QMessageBox& box) {
            seen.append(
                drawnText(*requireChild<QLabel>(box, u"qt_msgbox_label"), QPalette::WindowText));
            seen.append(drawnText(*box.button(QMessageBox::Ok), QPalette::ButtonText));
        };
        // By the keyboard: no mouse pointer rests over the box's button.
        auto* button = requireChild<QPushButton>(main, u"btnProved");
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(seen.size(), 2);
        const std::array<const char*, 2> parts{"text", "OK"};
        for (qsizetype i = 0; i < seen.size(); ++i) {
            const Drawn& drawn = seen[i];
            qInfo("contrast | %s | %s: %s | %s", qPrintable(palette),
                  input.isEmpty() ? "information box" : "error box",
                  parts.at(static_cast<std::size_t>(i)), qPrintable(described(drawn)));
            QVERIFY(drawn.textFound);
            QVERIFY2(drawn.ratio() >= kMinimumContrast, qPrintable(described(drawn)));
        }
    }

    // A scheme changed while the windows are open: the colours follow, and
    // the designed ones come back with the light scheme.
    void schemeChangedWhileOpen() {
        const Windows windows = makeWindows();
        windows.main->show();
        windows.about->show();
        struct Text {
            const char* window;
            const char* name;
            QPalette::ColorRole role;
        };
        const std::array texts{Text{"main", "edtDo", QPalette::Text},
                               Text{"about", "Memo1", QPalette::Text},
                               Text{"about", "Label1", QPalette::WindowText},
                               Text{"about", "Label2", QPalette::WindowText},
                               Text{"about", "Label3", QPalette::WindowText}};
        for (const char* palette : {"dark", "light", "portal dark", "light"}) {
            QApplication::setPalette(namedPalette(QString::fromLatin1(palette)));
            for (const auto& text : texts) {
                QWidget* widget = textWidget(windows, QString::fromLatin1(text.window),
                                             QString::fromLatin1(text.name));
                QVERIFY(showActive(*widget->window()));
                const Drawn drawn = drawnText(*widget, text.role);
                QVERIFY2(drawn.textFound && drawn.ratio() >= kMinimumContrast,
                         qPrintable(QStringLiteral("%1, %2: %3")
                                        .arg(QString::fromLatin1(palette),
                                             QString::fromLatin1(text.name), described(drawn))));
            }
        }
        QCOMPARE(
            requireChild<QLabel>(*windows.about, u"Label1")->palette().color(QPalette::WindowText),
            tramelo::ui::kLinkBlue);
        QCOMPARE(
            requireChild<QLabel>(*windows.about, u"Label2")->palette().color(QPalette::WindowText),
            tramelo::ui::kCaptionBlack);
    }
};

int main(int argc, char* argv[]) {
    tramelo::ui::Application application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tramelo"));
    ColoursTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "colours_test.moc"
