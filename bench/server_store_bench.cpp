// Durable match-result writes on the SQLite store (WAL, synchronous=FULL), from one writer and
// from several at once: each write is acknowledged only once it is on disk, so this is the rate
// at which the server can acknowledge matchComplete uploads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>

#include "server/config/Settings.h"
#include "server/store/Store.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kAccounts = 1000;

struct Fixture {
    testing_support::TempDir dir{"orbit-store-bench"};
    std::unique_ptr<server::Store> store;
    std::atomic<std::int64_t> next{0};

    Fixture() {
        store = server::OpenStore("sqlite:" + dir.str() + "/bench.db", server::Settings());
        std::vector<server::Account> accounts;
        for (int i = 0; i < kAccounts; ++i) {
            server::Account a;
            a.id = std::to_string(1'000'000 + i);
            a.passwordHash.assign(1, '!');
            accounts.push_back(a);
        }
        store->InsertAccounts(accounts);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_SqliteDurableMatchWrites(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        const std::int64_t n = f.next++;
        bool replayed = false;
        const std::string key = std::to_string(n);
        f.store->ApplyMatch(
            1 + n % kAccounts, key,
            [](server::MatchTotals t) {
                t.trophy += 20;
                return t;
            },
            replayed);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteDurableMatchWrites)->Threads(1)->Threads(4)->Threads(16)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
