// Reading a request body into its record, the two ways the server has had: through the document
// (ParseStrict, then FromValue) and straight from the text (ReadStrict). The bodies are a board
// window, as the game asks for one, and a match upload with a level of a dozen blocks. Each run
// prints the time and the allocations per read.
// The counting operator new below pairs malloc with free; GCC's check cannot see that and would
// flag every delete of the program.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/json/Json.h"
#include "engine/json/StrictReader.h"
#include "protocol/Endpoints.h"

namespace {

std::atomic<long> gAllocations{0};

const std::string kWindowBody =
    R"({"salt":"1804289383","serverReturnCode":-1,"jwt":"","min":500000,"max":500099,"country":""})";

std::string MatchBody() {
    std::string blocks;
    for (int i = 0; i < 12; ++i) {
        if (i != 0) blocks += ',';
        blocks += R"({"x":)" + std::to_string(i - 6) + R"(,"y":)" + std::to_string(10 + i % 4) +
                  R"(,"type":)" + std::to_string(i % 14) + R"(,"health":)" + std::to_string(1 + i * 3) + "}";
    }
    return R"({"salt":"48213","serverReturnCode":-1,)"
           R"("jwt":"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiI2NWYxYzJkOWE0IiwiaWF0IjoxNzAwMDAwMDAwfQ.)"
           R"(c2lnbmF0dXJlLW9mLXRoZS10b2tlbi1mb3ItYmVuY2g",)"
           R"("result":[{"time":61,"order":1,"isVideoWatched":false,"record":"match-48213","carId":2,)"
           R"("level":{"level":12,"version":3,"blocks":[)" +
           blocks + R"(]},"isCompleted":true}],"version":50})";
}

template <class Request>
void ThroughDocument(benchmark::State& state, const std::string& body) {
    const long before = gAllocations.load();
    for (auto _ : state) {
        auto parsed = engine::json::ParseStrict(body);
        auto read = engine::json::FromValue<Request>(*parsed);
        benchmark::DoNotOptimize(read);
    }
    state.counters["allocs/read"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
}

template <class Request>
void FromText(benchmark::State& state, const std::string& body) {
    const long before = gAllocations.load();
    std::string error;
    for (auto _ : state) {
        Request record = Request();
        auto outcome = engine::json::ReadStrict(body, record, error);
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(record);
    }
    state.counters["allocs/read"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
}

void WindowThroughDocument(benchmark::State& state) {
    ThroughDocument<protocol::GetLeaderboardRequestDTO>(state, kWindowBody);
}
void WindowFromText(benchmark::State& state) {
    FromText<protocol::GetLeaderboardRequestDTO>(state, kWindowBody);
}
void MatchThroughDocument(benchmark::State& state) {
    ThroughDocument<protocol::MatchCompleteRequestDTO>(state, MatchBody());
}
void MatchFromText(benchmark::State& state) {
    FromText<protocol::MatchCompleteRequestDTO>(state, MatchBody());
}

BENCHMARK(WindowThroughDocument);
BENCHMARK(WindowFromText);
BENCHMARK(MatchThroughDocument);
BENCHMARK(MatchFromText);

}  // namespace

// Every allocation of the program is counted, so that a read's share can be printed.
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

BENCHMARK_MAIN();
