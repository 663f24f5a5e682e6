// Durable match-result writes on the SQLite store (WAL, synchronous=FULL), from one writer and
// from several at once: each write is acknowledged only once it is on disk, so this is the rate
// at which the server can acknowledge matchComplete uploads. Then the same with 64 uploads in
// flight that do not wait on a thread (how the server writes them), and the statements a group
// of uploads runs on the committing thread without the commit's sync: what SQLite itself costs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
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

// An upload's key as the server makes it: 64 hexadecimal digits.
std::string UploadKey(std::int64_t n) {
    char key[65];
    std::snprintf(key, sizeof key, "%064llx", static_cast<unsigned long long>(n) * 0x9E3779B97F4A7C15ull);
    return key;
}

// 64 uploads always in flight (the load script's 64 connections), each answered on the store's
// own thread once its group is durable.
void BM_SqliteUploadsInFlight(benchmark::State& state) {
    Fixture& f = Shared();
    constexpr int kInFlight = 64;
    std::mutex mutex;
    std::condition_variable slotFree;
    int inFlight = 0;
    for (auto _ : state) {
        {
            std::unique_lock lock(mutex);
            slotFree.wait(lock, [&] { return inFlight < kInFlight; });
            ++inFlight;
        }
        const std::int64_t n = f.next++;
        f.store->ApplyMatchLater(
            1 + n % kAccounts, UploadKey(n),
            [](server::MatchTotals t) {
                t.trophy += 20;
                return t;
            },
            [&](const server::MatchTotals&, bool, std::exception_ptr) {
                std::lock_guard lock(mutex);
                --inFlight;
                slotFree.notify_one();
            });
    }
    std::unique_lock lock(mutex);
    slotFree.wait(lock, [&] { return inFlight == 0; });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteUploadsInFlight)->UseRealTime()->MinTime(3.0);

// The statements of groups of 64 uploads on one connection, on a database in memory: the
// committing thread's own work, without writing the log and without its sync. range(0): 1 = the upload as the
// store writes it (the account's totals, the key inserted unless already there, the new totals), 0 = the
// earlier way (totals, a look-up of the key, the new totals, the key inserted), each statement looked up by
// its text. Every upload also runs a savepoint and its release. A fixed number of groups, so that
// both ways write to a table of the same size.
void BM_SqliteUploadStatements(benchmark::State& state) {
    const bool current = state.range(0) == 1;
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(
        db,
        ""
        "CREATE TABLE accounts (seq INTEGER PRIMARY KEY AUTOINCREMENT, trophy INTEGER NOT NULL DEFAULT 0, "
        "max_trophy INTEGER NOT NULL DEFAULT 0, gold INTEGER NOT NULL DEFAULT 0, win_sequence INTEGER NOT "
        "NULL DEFAULT 0, crown_level INTEGER NOT NULL DEFAULT 0); "
        "CREATE TABLE applied_matches (account_seq INTEGER NOT NULL, request_key TEXT NOT NULL, "
        "applied_at INTEGER NOT NULL, PRIMARY KEY (account_seq, request_key)); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO accounts (trophy) SELECT 0 FROM n",
        nullptr, nullptr, nullptr);
    std::map<std::string, sqlite3_stmt*> cache;
    const auto prepared = [&](const std::string& sql) {
        auto it = cache.find(sql);
        if (it != cache.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        return cache.emplace(sql, stmt).first->second;
    };
    const auto run = [&](sqlite3_stmt* stmt) {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        sqlite3_reset(stmt);
        return rc;
    };
    sqlite3_stmt* totals =
        prepared("SELECT trophy, max_trophy, gold, win_sequence, crown_level FROM accounts WHERE seq = ?1");
    sqlite3_stmt* record = prepared(
        "INSERT INTO applied_matches (account_seq, request_key, applied_at) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (account_seq, request_key) DO NOTHING");
    sqlite3_stmt* update = prepared(
        "UPDATE accounts SET trophy = ?1, max_trophy = ?2, gold = ?3, win_sequence = ?4, crown_level = ?5 "
        "WHERE seq = ?6");
    std::int64_t n = 0;
    std::int64_t statements = 0;
    constexpr int kGroup = 64;
    for (auto _ : state) {
        run(prepared("BEGIN IMMEDIATE"));
        for (int i = 0; i < kGroup; ++i, ++n) {
            const std::int64_t seq = 1 + n % 1000;
            const std::string key = UploadKey(n);
            run(prepared("SAVEPOINT write"));
            if (!current)
                totals = prepared(
                    "SELECT trophy, max_trophy, gold, win_sequence, crown_level FROM accounts WHERE seq = "
                    "?1");
            sqlite3_bind_int64(totals, 1, seq);
            int trophy = 0;
            if (sqlite3_step(totals) == SQLITE_ROW) trophy = sqlite3_column_int(totals, 0);
            sqlite3_reset(totals);
            bool replayed = false;
            if (current) {
                sqlite3_bind_int64(record, 1, seq);
                sqlite3_bind_text(record, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(record, 3, 1'700'000'000);
                run(record);
                replayed = sqlite3_changes(db) == 0;
            } else {
                sqlite3_stmt* seen =
                    prepared("SELECT 1 FROM applied_matches WHERE account_seq = ?1 AND request_key = ?2");
                sqlite3_bind_int64(seen, 1, seq);
                sqlite3_bind_text(seen, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                replayed = sqlite3_step(seen) == SQLITE_ROW;
                sqlite3_reset(seen);
                ++statements;
            }
            if (!replayed) {
                if (!current)
                    update = prepared(
                        "UPDATE accounts SET trophy = ?1, max_trophy = ?2, gold = ?3, win_sequence = ?4, "
                        "crown_level = ?5 WHERE seq = ?6");
                for (int column = 1; column <= 5; ++column) sqlite3_bind_int(update, column, trophy + 20);
                sqlite3_bind_int64(update, 6, seq);
                run(update);
                if (!current) {
                    sqlite3_stmt* insert = prepared(
                        "INSERT INTO applied_matches (account_seq, request_key, applied_at) VALUES (?1, ?2, "
                        "?3)");
                    sqlite3_bind_int64(insert, 1, seq);
                    sqlite3_bind_text(insert, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int64(insert, 3, 1'700'000'000);
                    run(insert);
                }
            }
            run(prepared("RELEASE write"));
            statements += 5;
        }
        run(prepared("COMMIT"));
        statements += 2;
    }
    state.SetItemsProcessed(state.iterations() * kGroup);
    state.counters["statements_per_second"] =
        benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
    for (auto& [sql, stmt] : cache) sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteUploadStatements)->Arg(0)->Arg(1)->Iterations(4000);

}  // namespace

BENCHMARK_MAIN();
