// Key-value store costs: a durable save of 50 changed keys (one transaction, WAL, synchronous=FULL),
// the record save the game does most often, in-memory writes, and opening a full store at start-up.
// The file lives under $TMPDIR, so the figures depend on that disk's fsync.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

// A store file of its own in a fresh folder.
class ScratchFolder {
public:
    std::filesystem::path Store() const { return dir_.path() / "store.db"; }

private:
    testing_support::TempDir dir_{"orbit-storage-bench"};
};

std::unique_ptr<engine::KeyValueStore> OpenWithKeys(const ScratchFolder& folder, int keys,
                                                    size_t valueBytes) {
    auto opened = engine::KeyValueStore::Open(folder.Store());
    if (!opened) return nullptr;
    for (int i = 0; i < keys; ++i)
        opened.value()->SetString("Level-" + std::to_string(i), std::string(valueBytes, 'x'));
    opened.value()->Save();
    return std::move(opened).value();
}

void BM_Save50ChangedStrings(benchmark::State& state) {
    ScratchFolder folder;
    const auto valueBytes = static_cast<size_t>(state.range(0));
    auto store = OpenWithKeys(folder, 250, valueBytes);
    if (!store) return state.SkipWithError("cannot open the store");
    std::vector<std::string> keys;
    for (int i = 0; i < 50; ++i) keys.push_back("Level-" + std::to_string(i * 5));
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (const std::string& key : keys)
            store->SetString(key, std::string(valueBytes, static_cast<char>('a' + round % 26)));
        if (!store->Save()) return state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Save50ChangedStrings)->Arg(32)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_Save50ChangedInts(benchmark::State& state) {
    ScratchFolder folder;
    auto store = OpenWithKeys(folder, 0, 0);
    if (!store) return state.SkipWithError("cannot open the store");
    int32_t round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 50; ++i) store->SetInt("counter-" + std::to_string(i), round + i);
        if (!store->Save()) return state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Save50ChangedInts)->Unit(benchmark::kMicrosecond);

// The player record and its hash: what every forced save writes.
void BM_SavePlayerRecord(benchmark::State& state) {
    ScratchFolder folder;
    auto store = OpenWithKeys(folder, 250, 1024);
    if (!store) return state.SkipWithError("cannot open the store");
    int round = 0;
    for (auto _ : state) {
        store->SetString("current_user", std::string(420, static_cast<char>('a' + ++round % 26)));
        store->SetString("current_user_hash", std::string(64, 'f'));
        if (!store->Save()) return state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SavePlayerRecord)->Unit(benchmark::kMicrosecond);

void BM_Set50StringsInMemory(benchmark::State& state) {
    ScratchFolder folder;
    auto store = OpenWithKeys(folder, 250, 1024);
    if (!store) return state.SkipWithError("cannot open the store");
    const std::string value(1024, 'v');
    for (auto _ : state)
        for (int i = 0; i < 50; ++i) store->SetString("Level-" + std::to_string(i), value);
    state.SetItemsProcessed(state.iterations() * 50);
    engine::Log::SetStderrEnabled(false);  // the unsaved changes are dropped on purpose
    store.reset();
    engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_Set50StringsInMemory)->Unit(benchmark::kMicrosecond);

// Start-up: opening a store that holds 250 designer levels of 1 KiB and reading it into memory.
void BM_OpenFullStore(benchmark::State& state) {
    ScratchFolder folder;
    if (!OpenWithKeys(folder, 250, 1024)) return state.SkipWithError("cannot open the store");
    for (auto _ : state) {
        auto opened = engine::KeyValueStore::Open(folder.Store());
        if (!opened) return state.SkipWithError("cannot reopen the store");
        benchmark::DoNotOptimize(opened.value()->GetString("Level-7"));
    }
}
BENCHMARK(BM_OpenFullStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
