// The feedback form's address check on the shapes that make a backtracking matcher work
// hardest: the longest address a mail system takes, a host of many short labels, and fields of
// 10,000 characters (refused by their length before the pattern runs).
#include <benchmark/benchmark.h>

#include <string>

#include "game/ui/SuggestionPopup.h"

namespace {

std::string Shape(int which, std::size_t size) {
    switch (which) {
        case 0:  // a valid address of the given length
            return std::string(size - 9, 'a') + "@host.tld";
        case 1: {  // many short labels, failing at the very end
            std::string s = "a@";
            while (s.size() + 3 < size) s += "b-.";
            return s + "!";
        }
        default:  // no at sign at all
            return std::string(size, 'a');
    }
}

void BM_IsValidEmail(benchmark::State& state) {
    const std::string text =
        Shape(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(orbit::SuggestionPopup::IsValidEmail(text));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}

BENCHMARK(BM_IsValidEmail)
    ->ArgsProduct({{0, 1, 2}, {64, 254}})
    ->Args({1, 10000})
    ->Args({2, 10000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
