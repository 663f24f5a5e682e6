// The SQLite store commits writers that arrive together in one transaction: every write that
// returned is in the file afterwards, and a write that fails takes none of its group along.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/config/Settings.h"
#include "server/store/Store.h"
#include "tests/support/TempDir.h"

namespace {

std::string Numbered(const char* prefix, int n) {
    return std::string(prefix).append(std::to_string(n));
}

TEST(GroupCommit, EveryReturnedWriteIsStoredAndAFailingOneTakesNoOtherAlong) {
    testing_support::TempDir dir("orbit-group-commit");
    const std::string url = "sqlite:" + dir.str() + "/store.db";
    constexpr int kWriters = 16;
    constexpr int kWritesEach = 40;
    std::vector<std::int64_t> seqs;
    {
        auto store = server::OpenStore(url, server::Settings());
        for (int w = 0; w < kWriters; ++w) {
            server::Account account;
            account.id = Numbered("writer-", w);
            account.passwordHash.assign(1, '!');
            seqs.push_back(store->CreateAccount(account).seq);
        }
        std::atomic<int> refused{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; i < kWritesEach; ++i) {
                    bool replayed = false;
                    store->ApplyMatch(
                        seqs[static_cast<std::size_t>(w)], Numbered("upload-", i),
                        [](server::MatchTotals t) {
                            t.trophy += 20;
                            return t;
                        },
                        replayed);
                    // Interleaved failures: an account that does not exist, a duplicate id.
                    if (i % 10 == 0) {
                        try {
                            store->ApplyMatch(
                                999'999, "x", [](server::MatchTotals t) { return t; }, replayed);
                        } catch (const server::StoreError&) {
                            ++refused;
                        }
                        try {
                            server::Account twin;
                            twin.id = Numbered("writer-", 0);
                            twin.passwordHash.assign(1, '!');
                            store->CreateAccount(twin);
                        } catch (const server::StoreError&) {
                            ++refused;
                        }
                    }
                }
            });
        }
        for (auto& t : writers) t.join();
        EXPECT_EQ(refused.load(), kWriters * (kWritesEach / 10) * 2);
    }
    // From the file alone, as after a restart.
    auto reopened = server::OpenStore(url, server::Settings());
    EXPECT_EQ(reopened->CountAccounts(), kWriters);
    for (int w = 0; w < kWriters; ++w) {
        auto account = reopened->FindAccount(Numbered("writer-", w));
        ASSERT_TRUE(account);
        EXPECT_EQ(account->trophy, 20 * kWritesEach) << "writer " << w;
    }
}

// A write that does not wait on its thread (how match results are written) hears back only once
// its group is committed: by then another connection already reads it. Many queued from one
// thread at once all land, and one that fails takes none of the others along.
TEST(GroupCommit, AWriteThatDoesNotWaitIsAnsweredOnlyOnceOthersCanReadIt) {
    testing_support::TempDir dir("orbit-group-commit-later");
    const std::string url = "sqlite:" + dir.str() + "/store.db";
    constexpr int kWrites = 200;
    auto store = server::OpenStore(url, server::Settings());
    server::Account account;
    account.id = "later-writer";
    account.passwordHash.assign(1, '!');
    const std::int64_t seq = store->CreateAccount(account).seq;

    std::mutex mutex;
    std::condition_variable allDone;
    int answered = 0;
    int failed = 0;
    int unseen = 0;
    for (int i = 0; i < kWrites; ++i) {
        // Every tenth goes to an account that does not exist.
        const std::int64_t target = i % 10 == 0 ? 999'999 : seq;
        store->ApplyMatchLater(
            target, Numbered("upload-", i),
            [](server::MatchTotals t) {
                t.trophy += 20;
                return t;
            },
            [&](const server::MatchTotals& totals, bool replayed, std::exception_ptr error) {
                std::lock_guard lock(mutex);
                if (error) {
                    ++failed;
                } else {
                    EXPECT_FALSE(replayed);
                    // Read through the store's other connection: only a committed write shows.
                    auto stored = store->FindAccount("later-writer");
                    if (!stored || stored->trophy < totals.trophy) ++unseen;
                }
                if (++answered == kWrites) allDone.notify_all();
            });
    }
    {
        std::unique_lock lock(mutex);
        allDone.wait(lock, [&] { return answered == kWrites; });
    }
    EXPECT_EQ(failed, kWrites / 10);
    EXPECT_EQ(unseen, 0);
    store.reset();
    auto reopened = server::OpenStore(url, server::Settings());
    EXPECT_EQ(reopened->FindAccount("later-writer")->trophy, 20 * (kWrites - kWrites / 10));
}

// The callbacks come from a thread other than the one that commits, one group after the other
// and each group in commit order: an account's totals reach the caller in the order they were
// written (the boards take them so), and a callback may itself wait for another write.
TEST(GroupCommit, CallbacksComeInCommitOrderAndMayWaitForAWrite) {
    testing_support::TempDir dir("orbit-group-commit-order");
    auto store = server::OpenStore("sqlite:" + dir.str() + "/store.db", server::Settings());
    server::Account account;
    account.id = "ordered-writer";
    account.passwordHash.assign(1, '!');
    const std::int64_t seq = store->CreateAccount(account).seq;

    constexpr int kWrites = 300;
    std::mutex mutex;
    std::condition_variable allDone;
    std::vector<std::int32_t> seen;
    int nicknamesSet = 0;
    for (int i = 0; i < kWrites; ++i) {
        store->ApplyMatchLater(
            seq, Numbered("upload-", i),
            [](server::MatchTotals t) {
                t.trophy += 20;
                return t;
            },
            [&, i](const server::MatchTotals& totals, bool, std::exception_ptr error) {
                EXPECT_FALSE(error);
                // A write that waits for its own commit, from inside a callback.
                if (i % 50 == 0) store->SetNickname(seq, Numbered("Writer", i));
                std::lock_guard lock(mutex);
                if (i % 50 == 0) ++nicknamesSet;
                seen.push_back(totals.trophy);
                if (seen.size() == kWrites) allDone.notify_all();
            });
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(allDone.wait_for(lock, std::chrono::seconds(20), [&] { return seen.size() == kWrites; }))
            << "a callback that waits for a write must not stop the commits";
    }
    for (int i = 0; i < kWrites; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], 20 * (i + 1)) << i;
    EXPECT_EQ(nicknamesSet, kWrites / 50);
    EXPECT_EQ(store->FindAccount("ordered-writer")->nickname, "Writer250");
}

// Writers that never pause leave the committer no quiet moment, yet the write-ahead log starts
// over again and again instead of growing with everything ever written: the database file takes
// the pages while the commits go on, and the committer copies the last few itself.
TEST(GroupCommit, TheLogStartsOverUnderWritesThatNeverPause) {
    testing_support::TempDir dir("orbit-group-commit-log");
    const std::string path = dir.str() + "/store.db";
    constexpr int kWriters = 4;
    constexpr int kLevelsEach = 400;
    const std::string levelData(100 * 1024, 'L');  // 25 pages a level: 160 MiB in all
    std::atomic<std::uintmax_t> largestLog{0};
    {
        auto store = server::OpenStore("sqlite:" + path, server::Settings());
        std::atomic<bool> writing{true};
        std::thread watcher([&] {
            while (writing) {
                std::error_code ignored;
                const auto size = std::filesystem::file_size(path + "-wal", ignored);
                if (!ignored && size > largestLog) largestLog = size;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; i < kLevelsEach; ++i)
                    store->SaveEditorLevels(Numbered("designer-", w), {{i, levelData}});
            });
        }
        for (auto& t : writers) t.join();
        writing = false;
        watcher.join();
    }
    // Without starting over, the log would hold all 160 MiB; it starts over past 128 MiB.
    EXPECT_LT(largestLog.load(), 144u << 20) << "largest log: " << largestLog.load() << " bytes";
    auto reopened = server::OpenStore("sqlite:" + path, server::Settings());
    for (int w = 0; w < kWriters; ++w) {
        const auto levels = reopened->GetEditorLevels(Numbered("designer-", w));
        ASSERT_EQ(levels.size(), static_cast<std::size_t>(kLevelsEach)) << "designer " << w;
        EXPECT_EQ(levels.back().levelData, levelData);
    }
}

}  // namespace
