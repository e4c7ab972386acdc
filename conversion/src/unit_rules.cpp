// SPDX-License-Identifier: GPL-3.0-or-later
// The units' two rules in extended precision.
#include "tramelo/catalogue.h"
#include "tramelo/number_text.h"

#include "unit_table.h"

#include <array>
#include <functional>

namespace tramelo {
inline namespace TRAMELO_EXTENDED_NAMESPACE {
namespace {

using unit_table::kUnits;

// A unit's constants, each the extended value nearest to its decimal text.
struct Constants {
    Extended factor;
    Extended offset;
};

// The catalogue's texts are plain decimals (the build checks them), so the
// reader takes each.
Extended nearest(std::string_view decimal) noexcept {
    return decimal.empty() ? Extended() : scanNumber(decimal, DecimalSeparator()).value;
}

// Out of line: the rules call it only for a unit from outside the catalogue.
[[gnu::noinline]] Constants constantsOf(const Unit& unit) noexcept {
    return {nearest(unit.factor), nearest(unit.offset)};
}

using CatalogueConstants = std::array<Constants, kUnits.size()>;

// Kept out of line, so that the check on every later call is a load and a
// branch and not also the set-up of a loop.
[[gnu::noinline]] CatalogueConstants roundCatalogueConstants() noexcept {
    CatalogueConstants rounded{};
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        rounded[i] = constantsOf(kUnits[i]);
    }
    return rounded;
}

// The constants of the catalogue's units, rounded once, on first use.
const CatalogueConstants& catalogueConstants() noexcept {
    static const CatalogueConstants constants = roundCatalogueConstants();
    return constants;
}

// Runs use(constants of unit): those rounded at first use for a unit of the
// catalogue, rounded now for any other.
template <typename Use> Extended withConstants(const Unit& unit, Use use) noexcept {
    const auto* const first = kUnits.data();
    if (std::less_equal<>()(first, &unit) && std::less<>()(&unit, first + kUnits.size())) {
        return use(catalogueConstants()[static_cast<std::size_t>(&unit - first)]);
    }
    return use(constantsOf(unit));
}

} // namespace

// The operations are written one rounding at a time: b * factor + offset is
// two roundings, never one fused step.
Extended toBase(const Unit& unit, Extended x) noexcept {
    switch (unit.rule) {
    case Rule::Identity:
        return x;
    case Rule::Scale:
        return withConstants(unit, [x](const Constants& c) { return x * c.factor; });
    case Rule::Affine:
        return withConstants(unit, [x](const Constants& c) { return (x - c.offset) / c.factor; });
    }
    return x;
}

Extended fromBase(const Unit& unit, Extended b) noexcept {
    switch (unit.rule) {
    case Rule::Identity:
        return b;
    case Rule::Scale:
        return withConstants(unit, [b](const Constants& c) { return b / c.factor; });
    case Rule::Affine:
        return withConstants(unit, [b](const Constants& c) { return b * c.factor + c.offset; });
    }
    return b;
}

} // namespace TRAMELO_EXTENDED_NAMESPACE
} // namespace tramelo
