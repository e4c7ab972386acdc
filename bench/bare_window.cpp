// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the desktop program's start-up: a bare Qt window with the
// same widgets (a menu bar, two line edits, two editable combo boxes, a
// button) and nothing else.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Exit"), &window, &QWidget::close);
    window.menuBar()->addMenu(QStringLiteral("Units"));
    window.menuBar()->addMenu(QStringLiteral("Help"));
    auto* input = new QLineEdit(central);
    input->setGeometry(8, 32, 129, 21);
    auto* output = new QLineEdit(central);
    output->setGeometry(264, 32, 129, 21);
    auto* from = new QComboBox(central);
    from->setEditable(true);
    from->setGeometry(144, 32, 81, 21);
    auto* to = new QComboBox(central);
    to->setEditable(true);
    to->setGeometry(400, 32, 81, 21);
    auto* button = new QPushButton(QStringLiteral("Convert"), central);
    button->setGeometry(192, 72, 75, 25);
    window.resize(495, 130);
    window.show();
    return QApplication::exec();
}
