// SPDX-License-Identifier: GPL-3.0-or-later
// What BatchSession::handleLine answers: the transport tests hold the tool's
// stream against it, so that they check how lines travel, not how an answer
// is worded.
#pragma once

#include "tramelo/cli/batch.h"
#include "tramelo/number_text.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Hands lines (without their line ends) one by one to a session of its own
// that remembers its working values from call to call, as the tool's one
// session does.
class SessionAnswers {
public:
    explicit SessionAnswers(tramelo::DecimalSeparator separator = {}) : session_(separator) {}

    // The answer lines, newlines included.
    std::string operator()(std::initializer_list<std::string_view> lines) {
        std::string answers;
        for (const std::string_view line : lines) {
            session_.handleLine(line, answers);
        }
        return answers;
    }

private:
    tramelo::cli::BatchSession session_;
};
