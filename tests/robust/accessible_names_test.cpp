// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology hears of the two windows: every control has a
// Czech name and a description, read through Qt's accessibility interfaces
// as a screen reader's bridge reads them.
#include "Application.h"
#include "Oprogramu.h"
#include "Unit1.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>

#include <memory>

namespace {

// Asks Qt for the interface that a screen reader's bridge would get. An object without one gives a
// marker text instead of a null dereference, so a comparison with the expected text fails and
// shows that marker.
QString accessibleText(QObject* object, QAccessible::Text kind) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
    return interface != nullptr ? interface->text(kind) : QStringLiteral("<no interface>");
}

// The widgets a user meets in a window: its own children that are no part of
// another widget's inner workings (Qt names those "qt_...").
QList<QWidget*> controls(QWidget* window) {
    // findChildren searches the whole tree below the window, so controls nested in a panel are
    // found too. It does not return the window itself, nor the menus' QAction entries, which are
    // no widgets.
    QList<QWidget*> found;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        // A widget without an object name is taken for an inner part, so a new control is checked
        // only once it has a name. The container "centralwidget" needs neither an accessible name
        // nor a description.
        if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")) ||
            name == QStringLiteral("centralwidget")) {
            continue;
        }
        found.append(widget);
    }
    return found;
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one of the same name ending in
// _data, once per row. The helpers above the slots are plain methods, so they are not run by
// themselves. Each run makes a window of its own, so no state passes from one row to the next.
class AccessibleNamesTest : public QObject {
    Q_OBJECT

private:
    // Checks one control from a data row: it exists under its object name, and its name,
    // description and role are those expected. The first check that fails ends the method, and the
    // order matters: each step relies on the one before.
    void checkControl(QWidget* window, const QString& objectName, const QString& name,
                      const QString& description, QAccessible::Role role) {
        auto* control = window->findChild<QWidget*>(objectName);
        QVERIFY2(control != nullptr, qPrintable(objectName));
        QCOMPARE(accessibleText(control, QAccessible::Name), name);
        QCOMPARE(accessibleText(control, QAccessible::Description), description);
        // The interface can be used without a null check here: had there been none, the name
        // comparison would already have failed on the marker text.
        QCOMPARE(QAccessible::queryAccessibleInterface(control)->role(), role);
    }

    // Complements the rows of exact texts: a control added to the window without a row is still
    // visited here, though only for having some name and description.
    static void checkEveryControlIsNamed(QWidget* window) {
        const QList<QWidget*> found = controls(window);
        // With nothing found the loop would check nothing and the test would pass, for instance if
        // the object names were lost.
        QVERIFY(!found.isEmpty());
        for (QWidget* control : found) {
            // Trimming makes a name of spaces alone count as none.
            QVERIFY2(!accessibleText(control, QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(control->objectName() + QStringLiteral(" has no name")));
            QVERIFY2(!accessibleText(control, QAccessible::Description).trimmed().isEmpty(),
                     qPrintable(control->objectName() + QStringLiteral(" has no description")));
        }
    }

private slots:
    // The column names and types must match the QFETCH lines in mainWindow, which look them up by
    // that name when the test runs.
    void mainWindow_data() {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::newRow("lblZ") << "lblZ"
                              << "Z:"
                              << "Popisek pole s hodnotou k převodu" << QAccessible::StaticText;
        QTest::newRow("lblDo") << "lblDo"
                               << "Do:"
                               << "Popisek pole s výsledkem převodu" << QAccessible::StaticText;
        // The box is expected under the same name as its caption, "Z:", so the role and the
        // description are what tell the two apart.
        QTest::newRow("edtZ") << "edtZ"
                              << "Z:"
                              << "Hodnota k převodu" << QAccessible::EditableText;
        QTest::newRow("edtDo") << "edtDo"
                               << "Do:"
                               << "Výsledek převodu" << QAccessible::EditableText;
        QTest::newRow("btnProved")
            << "btnProved"
            << "Převeď"
            << "Převede hodnotu ze zvolené jednotky na cílovou" << QAccessible::Button;
        QTest::newRow("MainMenu1") << "MainMenu1"
                                   << "Hlavní nabídka"
                                   << "Soubor, typ jednotek a nápověda" << QAccessible::MenuBar;
        // A menu is a QMenu and so a widget, which is why checkControl finds it by object name
        // like any other control.
        QTest::newRow("Soubor1") << "Soubor1"
                                 << "Soubor"
                                 << "Ukončení programu" << QAccessible::PopupMenu;
        QTest::newRow("ypjednotek1")
            << "ypjednotek1"
            << "Typ jednotek"
            << "Volba druhu převáděných jednotek" << QAccessible::PopupMenu;
        QTest::newRow("Npovda1") << "Npovda1"
                                 << "Nápověda"
                                 << "Nápověda a informace o programu" << QAccessible::PopupMenu;
    }

    void mainWindow() {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QAccessible::Role, role);
        TfrmHlavni window;
        window.show();
        checkControl(&window, objectName, name, description, role);
    }

    // On Linux Qt gives an editable list the name of its text, so what is
    // typed or chosen is announced; the list's own name and description are
    // those of its edit field, which takes the focus and the typing.
    void lists_data() {
        // There is no role column: both rows expect the same roles, which lists() compares
        // directly.
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("CBoxZ") << "CBoxZ"
                               << "Jednotka Z"
                               << "Jednotka, ze které se převádí";
        QTest::newRow("CBoxDo") << "CBoxDo"
                                << "Jednotka Do"
                                << "Jednotka, na kterou se převádí";
    }

    void lists() {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(QString, description);
        TfrmHlavni window;
        window.show();
        auto* list = window.findChild<QComboBox*>(objectName);
        QVERIFY(list != nullptr);
        // Read from the widget's property, since the interface would give the list's current text
        // as its name.
        QCOMPARE(list->accessibleName(), name);
        QCOMPARE(accessibleText(list, QAccessible::Description), description);
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->role(), QAccessible::ComboBox);
        QCOMPARE(accessibleText(list->lineEdit(), QAccessible::Name), name);
        QCOMPARE(accessibleText(list->lineEdit(), QAccessible::Description), description);
        // lineEdit() is null for a list that is not editable. The two comparisons above would then
        // fail on the marker text before this line uses the interface.
        QCOMPARE(QAccessible::queryAccessibleInterface(list->lineEdit())->role(),
                 QAccessible::EditableText);
    }

    // The captions are the labels of their boxes.
    void captionsLabelTheirBoxes() {
        TfrmHlavni window;
        window.show();
        // The literals decay to const char*, so both pairs have one type although "edtZ" and
        // "edtDo" differ in length.
        for (const auto& [label, box] : {std::pair{"lblZ", "edtZ"}, std::pair{"lblDo", "edtDo"}}) {
            const auto* caption = window.findChild<QLabel*>(QString::fromLatin1(label));
            QVERIFY(caption != nullptr);
            QCOMPARE(caption->buddy(), window.findChild<QWidget*>(QString::fromLatin1(box)));
        }
    }

    // The menu items are read from their captions, without the access key's
    // marker.
    void menuItems() {
        TfrmHlavni window;
        window.show();
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.menuBar());
        QVERIFY(bar != nullptr);
        QStringList names;
        for (int i = 0; i < bar->childCount(); ++i) {
            names.append(bar->child(i)->text(QAccessible::Name));
        }
        // Comparing whole lists also fixes the number and order of the menus, so adding or moving
        // one means changing this line. The inner parentheses keep the macro from splitting its
        // arguments at the commas in the braces.
        QCOMPARE(names, (QStringList{QStringLiteral("Soubor"), QStringLiteral("Typ jednotek"),
                                     QStringLiteral("Nápověda")}));
    }

    void everyMainWindowControlIsNamed() {
        TfrmHlavni window;
        window.show();
        checkEveryControlIsNamed(&window);
        // The window is not among its own children, so its description is compared separately.
        QCOMPARE(accessibleText(&window, QAccessible::Description),
                 QStringLiteral("Převodník jednotek"));
    }

    void aboutWindow_data() {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::newRow("Memo1") << "Memo1"
                               << "O aplikaci"
                               << "Verze, autor, e-mail, stránky a datum programu"
                               << QAccessible::EditableText;
        // The role of a link label is only static text, so the description has to say that it is a
        // link: Label1 and Label3 begin with "Odkaz:", while Label2, a mere caption, does not.
        QTest::newRow("Label1") << "Label1"
                                << "Nápověda"
                                << "Odkaz: otevře nápovědu programu" << QAccessible::StaticText;
        QTest::newRow("Label2") << "Label2"
                                << "WWW stránky autora programu:"
                                << "Popisek odkazu na stránky autora" << QAccessible::StaticText;
        QTest::newRow("Label3") << "Label3"
                                << "WWW stránky autora"
                                << "Odkaz: otevře stránky autora tramelo.example.org"
                                << QAccessible::StaticText;
        QTest::newRow("Image2") << "Image2"
                                << "Logo"
                                << "Logo programu Tramelo" << QAccessible::Graphic;
        QTest::newRow("Panel1") << "Panel1"
                                << "Panel s logem"
                                << "Rámeček s logem programu" << QAccessible::Border;
    }

    void aboutWindow() {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QAccessible::Role, role);
        // showNew hands back a window without a parent, and the pointer deletes it when the test
        // ends. Closing such a window frees it as well, so it must not be closed while the pointer
        // owns it.
        const std::unique_ptr<TfrmOProgramu> about(TfrmOProgramu::showNew());
        checkControl(about.get(), objectName, name, description, role);
    }

    void everyAboutWindowControlIsNamed() {
        const std::unique_ptr<TfrmOProgramu> about(TfrmOProgramu::showNew());
        checkEveryControlIsNamed(about.get());
        // A failed check in the helper by default leaves only the helper, so these comparisons
        // still run and report their own failures.
        QCOMPARE(accessibleText(about.get(), QAccessible::Name), QStringLiteral("O aplikaci..."));
        QCOMPARE(accessibleText(about.get(), QAccessible::Description),
                 QStringLiteral("Informace o programu Tramelo"));
    }
};

int main(int argc, char* argv[]) {
    // The application must exist before the first widget is made and outlive the last one, hence
    // it is created before the test object.
    tramelo::ui::Application application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tramelo"));
    AccessibleNamesTest test;
    // The number of failed tests becomes the exit code, zero when all pass. Qt Test reads the
    // arguments too: "mainWindow:Soubor1" runs that single row.
    return QTest::qExec(&test, argc, argv);
}

#include "accessible_names_test.moc"
