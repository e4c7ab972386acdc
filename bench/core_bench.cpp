// SPDX-License-Identifier: GPL-3.0-or-later
// Per-call cost of the conversion core: reading, writing, and the whole
// convert command (read, convert through the base unit, write). Built once
// for each implementation of the extended type the target has
// (tramelo_core_bench, and tramelo_core_bench_mpfr beside the native one).
#include "tramelo/convert_command.h"
#include "tramelo/number_text.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tramelo;

void BM_ReadShort(benchmark::State& state) {
    const DecimalSeparator separator;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scanNumber("1609.344", separator));
    }
}
BENCHMARK(BM_ReadShort);

void BM_ReadLong(benchmark::State& state) {
    const DecimalSeparator separator;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scanNumber("  -12345.678901234567890123e-12  ", separator));
    }
}
BENCHMARK(BM_ReadLong);

void BM_WriteFixed(benchmark::State& state) {
    const DecimalSeparator separator;
    const double value = 2.0 / 3.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatPattern(Pattern::Fixed, value, separator));
    }
}
BENCHMARK(BM_WriteFixed);

void BM_WriteScientific(benchmark::State& state) {
    const DecimalSeparator separator;
    const double value = 1609.344;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatPattern(Pattern::Scientific, value, separator));
    }
}
BENCHMARK(BM_WriteScientific);

void BM_ConvertCommand(benchmark::State& state) {
    ConvertCommand command;
    const ConvertRequest request{Category::Length, "1", "mile", "n mile", DecimalSeparator()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(command.run(request));
    }
}
BENCHMARK(BM_ConvertCommand);

void BM_ConvertCommandLastUnits(benchmark::State& state) {
    // The last units of the longest lists: the most name comparisons.
    ConvertCommand command;
    const ConvertRequest request{Category::Volume, "123,456", "barrel(US)", "liq.pt(US)",
                                 DecimalSeparator::fromText(",")};
    for (auto _ : state) {
        benchmark::DoNotOptimize(command.run(request));
    }
}
BENCHMARK(BM_ConvertCommandLastUnits);

} // namespace

BENCHMARK_MAIN();
