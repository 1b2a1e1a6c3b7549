// The price core's calls, each against its target of 50 ns.
#include "pricing.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr const char* Target = "target <= 50 ns";

void calculatePrice(benchmark::State& state)
{
    const auto& option = pricing::ValidityOptions[static_cast<std::size_t>(state.range(0))];
    const auto count = static_cast<double>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(pricing::CalculatePrice(count, option));
    state.SetLabel(Target);
}
BENCHMARK(calculatePrice)->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {1, 30, 31, 1000000}});

void readTipCount(benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pricing::ReadTipCount(text, U','));
    state.SetLabel(Target);
}
BENCHMARK_CAPTURE(readTipCount, short, std::string("31"));
BENCHMARK_CAPTURE(readTipCount, fraction, std::string("  2,5  "));
BENCHMARK_CAPTURE(readTipCount, long_1000_digits, "1," + std::string(999, '3'));

void formatPrice(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pricing::FormatPrice(2125.3, U','));
    state.SetLabel(Target);
}
BENCHMARK(formatPrice);

} // namespace

BENCHMARK_MAIN();
