// SPDX-License-Identifier: GPL-3.0-or-later
// The convert command: one number, a source unit and a target unit of the
// current category, in; a result text or a message out.
//
// The command owns two working values that persist from one run to the next,
// as the window that owns the command keeps them for the whole session.
#pragma once

#include "tramelo/catalogue.h"
#include "tramelo/number_text.h"

#include <string>
#include <string_view>

namespace tramelo {

inline constexpr std::string_view kPlaceholder = "[vyberte]";
inline constexpr std::string_view kMessageNoValue = "Nezadali jste žádnou hodnotu.";
inline constexpr std::string_view kMessageNoUnits = "Nevybrali jste jednotky";

// Results whose magnitude is strictly above this use the scientific pattern.
inline constexpr double kScientificThreshold = 1000.0;

struct ConvertRequest {
    Category category = Category::Length;
    std::string_view input;  // the input box, exactly as typed
    std::string_view source; // the source list's text
    std::string_view target; // the target list's text
    DecimalSeparator separator;
};

struct ConvertOutcome {
    enum class Kind {
        Result,  // text goes into the result box, which is enabled first
        Message, // text goes into the information box
    };
    Kind kind;
    std::string text;
};

inline namespace TRAMELO_EXTENDED_NAMESPACE {

class ConvertCommand {
public:
    // Runs the command. A number that can't be read raises EConvertError, a
    // value beyond the double range raises EOverflow; in every outcome the
    // working values hold what the steps that ran stored.
    ConvertOutcome run(const ConvertRequest& request);

    // The same run, its text in place of text's content: a caller that runs
    // many commands and keeps text reuses its buffer.
    ConvertOutcome::Kind run(const ConvertRequest& request, std::string& text);

    // What runWithoutRaising made of a request.
    enum class Status {
        Result,
        Message,
        NotANumber, // the fault EConvertError
        Overflow,   // the fault EOverflow
    };

    // The same run again, but a fault is not raised: its status says which,
    // and text holds the fault's message. For a caller that meets many
    // faults (a batch), to which raising each would cost more than the rest
    // of the run.
    Status runWithoutRaising(const ConvertRequest& request, std::string& text);

    [[nodiscard]] double baseValue() const noexcept { return baseValue_; }
    [[nodiscard]] double resultValue() const noexcept { return resultValue_; }

private:
    double baseValue_ = 0.0;
    double resultValue_ = 0.0;
};

// Rounds an extended value to the nearest double; raises EOverflow (leaving
// nothing changed) when the rounded magnitude is beyond the double range.
[[nodiscard]] double storeAsDouble(Extended value);

} // namespace TRAMELO_EXTENDED_NAMESPACE
} // namespace tramelo
