// SPDX-License-Identifier: GPL-3.0-or-later
#include "tramelo/convert_command.h"

#include "tramelo/errors.h"

#include <cmath>

namespace tramelo {
inline namespace TRAMELO_EXTENDED_NAMESPACE {

double storeAsDouble(Extended value) {
    // An infinite extended value means the arithmetic itself overflowed; a
    // finite one that rounds to an infinite double is beyond the double range.
    // Overflow is detected here explicitly rather than by a hardware trap.
    if (value.isInfinite()) {
        throw EOverflow();
    }
    const double stored = value.toDouble();
    if (std::isinf(stored)) {
        throw EOverflow();
    }
    return stored;
}

ConvertOutcome ConvertCommand::run(const ConvertRequest& request) {
    if (request.input.empty()) {
        return {ConvertOutcome::Kind::Message, std::string(kMessageNoValue)};
    }

    // Source side: only a unit of the current category brings the number into
    // the base unit; any other text (the placeholder included) leaves
    // baseValue as it is and the input unread.
    const Unit* source = findUnit(request.category, request.source);
    if (source != nullptr) {
        const Extended number = readNumber(request.input, request.separator);
        baseValue_ = storeAsDouble(toBase(*source, number));
    }

    // Target side, whether or not the source side matched. It starts from the
    // stored (double) baseValue, not from the extended intermediate.
    const Unit* target = findUnit(request.category, request.target);
    if (target != nullptr) {
        resultValue_ = storeAsDouble(fromBase(*target, baseValue_));
    }

    // A list that names no unit of the category, the placeholder or anything
    // else typed into it, means the units were not chosen. Writing the result
    // anyway would show a stale value, possibly of another category.
    if (target == nullptr || source == nullptr) {
        return {ConvertOutcome::Kind::Message, std::string(kMessageNoUnits)};
    }

    const Pattern pattern =
        std::fabs(resultValue_) > kScientificThreshold ? Pattern::Scientific : Pattern::Fixed;
    return {ConvertOutcome::Kind::Result, formatPattern(pattern, resultValue_, request.separator)};
}

} // namespace TRAMELO_EXTENDED_NAMESPACE
} // namespace tramelo
