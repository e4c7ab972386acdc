// SPDX-License-Identifier: GPL-3.0-or-later
// Runs tramelo-convert in-process on strings.
#pragma once

#include "tramelo/cli/run_cli.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// regionalSeparator stands for the user's regional settings.
inline ToolRun runTool(const std::vector<std::string_view>& args, const std::string& input = {},
                       tramelo::DecimalSeparator regionalSeparator = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int code = tramelo::cli::runCli(args, in, out, err, regionalSeparator);
    return {code, out.str(), err.str()};
}

// Names a table row in a failure message.
inline std::string describe(const std::vector<std::string_view>& args) {
    std::string text = "tramelo-convert";
    for (std::string_view arg : args) {
        text += " '";
        text += arg;
        text += '\'';
    }
    return text;
}
