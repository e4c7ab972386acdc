// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the exit codes of tramelo-convert, one a line, for the check that
// its manual page and the README document each of them.
#include "tramelo/cli/options.h"

#include <iostream>

int main() {
    for (const int code : tramelo::cli::kExitCodes) {
        std::cout << code << '\n';
    }
    return std::cout.flush() ? 0 : 1;
}
