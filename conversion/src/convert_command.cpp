// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/convert_command.h"

#include "tramelo/errors.h"

#include <cmath>
#include <optional>

namespace tramelo {
inline namespace TRAMELO_EXTENDED_NAMESPACE {

namespace {

// The nearest double; none when the value is beyond the double range.
std::optional<double> storedDouble(Extended value) noexcept {
    // An infinite extended value means the arithmetic itself overflowed; a
    // finite one that rounds to an infinite double is beyond the double range.
    // Overflow is detected here explicitly rather than by a hardware trap.
    if (value.isInfinite()) {
        return std::nullopt;
    }
    const double stored = value.toDouble();
    if (std::isinf(stored)) {
        return std::nullopt;
    }
    return stored;
}

} // namespace

double storeAsDouble(Extended value) {
    const std::optional<double> stored = storedDouble(value);
    if (!stored) {
        throw EOverflow();
    }
    return *stored;
}

ConvertOutcome ConvertCommand::run(const ConvertRequest& request) {
    ConvertOutcome outcome{ConvertOutcome::Kind::Message, {}};
    outcome.kind = run(request, outcome.text);
    return outcome;
}

ConvertOutcome::Kind ConvertCommand::run(const ConvertRequest& request, std::string& text) {
    switch (runWithoutRaising(request, text)) {
    case Status::Result:
        return ConvertOutcome::Kind::Result;
    case Status::Message:
        return ConvertOutcome::Kind::Message;
    case Status::NotANumber:
        throw EConvertError(text);
    case Status::Overflow:
        throw EOverflow();
    }
    return ConvertOutcome::Kind::Message;
}

ConvertCommand::Status ConvertCommand::runWithoutRaising(const ConvertRequest& request,
                                                         std::string& text) {
    if (request.input.empty()) {
        text.assign(kMessageNoValue);
        return Status::Message;
    }

    // Source side: only a unit of the current category brings the number into
    // the base unit; any other text (the placeholder included) leaves
    // baseValue as it is and the input unread. A fault ends the run with
    // nothing more stored.
    const Unit* source = findUnit(request.category, request.source);
    if (source != nullptr) {
        const ReadResult number = scanNumber(request.input, request.separator);
        if (number.status != ReadStatus::Ok) {
            text = notANumberMessage(request.input);
            return Status::NotANumber;
        }
        const std::optional<double> base = storedDouble(toBase(*source, number.value));
        if (!base) {
            text.assign(EOverflow::kMessage);
            return Status::Overflow;
        }
        baseValue_ = *base;
    }

    // Target side, whether or not the source side matched. It starts from the
    // stored (double) baseValue, not from the extended intermediate.
    const Unit* target = findUnit(request.category, request.target);
    if (target != nullptr) {
        const std::optional<double> result = storedDouble(fromBase(*target, baseValue_));
        if (!result) {
            text.assign(EOverflow::kMessage);
            return Status::Overflow;
        }
        resultValue_ = *result;
    }

    // A list that names no unit of the category, the placeholder or anything
    // else typed into it, means the units were not chosen. Writing the result
    // anyway would show a stale value, possibly of another category.
    if (target == nullptr || source == nullptr) {
        text.assign(kMessageNoUnits);
        return Status::Message;
    }

    const Pattern pattern =
        std::fabs(resultValue_) > kScientificThreshold ? Pattern::Scientific : Pattern::Fixed;
    formatPatternInto(text, pattern, resultValue_, request.separator);
    return Status::Result;
}

} // namespace TRAMELO_EXTENDED_NAMESPACE
} // namespace tramelo
