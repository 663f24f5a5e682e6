// Resuming many waiting routines in one frame: the cost of the routine step of the loop.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

class Host : public engine::Component {};

engine::Routine EveryFrame(int* counter) {
    for (;;) {
        co_await engine::NextFrame();
        ++*counter;
    }
}

engine::Routine EveryTick(int* counter) {
    for (;;) {
        co_await engine::Seconds(0);
        ++*counter;
    }
}

template <engine::Routine (*Body)(int*)>
void ResumeWaitingRoutines(benchmark::State& state) {
    engine::Engine e;
    auto* host = e.CreateGameObject("host")->AddComponent<Host>();
    int counter = 0;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) host->StartRoutine(Body(&counter));
    e.Tick(1.0 / 60.0);
    for (auto _ : state) e.Tick(1.0 / 60.0);  // a whole frame: every routine resumes once
    state.counters["routines"] = n;
    state.counters["resumes/s"] =
        benchmark::Counter(static_cast<double>(counter), benchmark::Counter::kIsRate);
}

BENCHMARK_TEMPLATE(ResumeWaitingRoutines, EveryFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(ResumeWaitingRoutines, EveryTick)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
