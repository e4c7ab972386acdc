// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/cli/run_cli.h"
#include "tramelo/numeric_environment.h"
#include "tramelo/regional_separator.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    tramelo::setUpNumericEnvironment();
    // The process stays in the "C" locale: the tool reads and writes UTF-8
    // whatever the locale's character set, and the regional settings give
    // only the default decimal separator, read from the environment.

    // The streams are used only from C++; unsynchronised they buffer, which
    // the batch mode's throughput depends on.
    std::ios::sync_with_stdio(false);
    // The batch mode flushes each answer itself; reading need not flush too.
    std::cin.tie(nullptr);

    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return tramelo::cli::runCli(args, std::cin, std::cout, std::cerr, tramelo::regionalSeparator());
}
