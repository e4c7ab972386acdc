// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the decimal separator that the main window takes from the regional
// settings of its environment, for regional_separator.sh to compare with the
// command-line tool's.
#include "Unit1.h"

#include <QApplication>

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    const TfrmHlavni window;
    const tramelo::DecimalSeparator separator = window.decimalSeparator();
    const std::string_view text = separator.text();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
