// SPDX-License-Identifier: GPL-3.0-or-later
// Prints one text that the smoke runs of tramelo-convert expect, taken from
// where it is defined: the convert command's messages and placeholder, a
// fault's message, the tool's own --help. The runs (run_binary.cmake) put it
// into their expected output, so that a text changed where it is defined
// changes what they expect too.
//   tramelo_cli_expected_texts no_value|no_units|placeholder|overflow|help
//   tramelo_cli_expected_texts reading_fault TEXT
//   tramelo_cli_expected_texts batch_answer LINE
//   tramelo_cli_expected_texts overlong_answer BYTES START
// batch_answer is the answer line a new batch gives LINE; overlong_answer the
// one it gives a line of BYTES bytes beyond the line limit that starts with
// START.
#include "core_texts.h"
#include "tramelo/cli/batch.h"
#include "tramelo/cli/run_cli.h"
#include "tramelo/convert_command.h"
#include "tramelo/number_text.h"

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

std::string help() {
    const std::string_view args[] = {"--help"};
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    (void)tramelo::cli::runCli(args, in, out, err, tramelo::DecimalSeparator());
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view name = argc > 1 ? argv[1] : "";
    std::string text;
    if (name == "no_value") {
        text = tramelo::kMessageNoValue;
    } else if (name == "no_units") {
        text = tramelo::kMessageNoUnits;
    } else if (name == "placeholder") {
        text = tramelo::kPlaceholder;
    } else if (name == "overflow") {
        text = tramelo::test::overflowFault();
    } else if (name == "help") {
        text = help();
    } else if (name == "reading_fault" && argc == 3) {
        text = tramelo::test::readingFault(argv[2]);
    } else if (name == "batch_answer" && argc == 3) {
        tramelo::cli::BatchSession(tramelo::DecimalSeparator()).handleLine(argv[2], text);
    } else if (name == "overlong_answer" && argc == 4) {
        tramelo::cli::BatchSession::handleOverlongLine(argv[3], std::stoul(argv[2]),
                                                       tramelo::cli::kMaxLineBytes, text);
    }
    if (text.empty()) {
        std::cerr << "tramelo_cli_expected_texts: no text named '" << name << "'\n";
        return EXIT_FAILURE;
    }
    std::cout << text;
    return std::cout.flush() ? EXIT_SUCCESS : EXIT_FAILURE;
}
