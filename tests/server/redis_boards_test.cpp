// The boards on Redis against the in-process tree: the same writes give the same places and the
// same windows, ties included; two nodes on one Redis see each other's writes at once; Redis lost
// means no rank (never a wrong one) until the boards are rebuilt from the store.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <thread>

#include "engine/json/Json.h"
#include "server/rank/Leaderboards.h"
#include "server/rank/RedisBoards.h"
#include "server/rank/WeeklyRollOver.h"
#include "server/store/Store.h"
#include "tests/server/RedisTestKit.h"

namespace {

using server::Leaderboards;
using server::PlayerInfo;
using server::RankIndexUnavailable;
using server::RedisBoards;
using server_test::RedisInstance;

// Text and a number, built so that GCC 12 sees no overlapping copy in it.
std::string Name(const char* text, long long number) {
    std::string name = text;
    name += std::to_string(number);
    return name;
}

server::Settings RedisSettings(const RedisInstance& redis, const std::string& prefix = "test") {
    server::Settings s;
    s.rank_index = "redis";
    s.redis_address = redis.address();
    s.redis_key_prefix = prefix;
    s.redis_pool_size = 4;
    s.redis_timeout_ms = 500;
    return s;
}

struct Fixture {
    testing_support::TempDir dir{"orbit-redis-boards"};
    std::unique_ptr<server::Store> store =
        server::OpenStore("sqlite:" + dir.str() + "/s.db", server::Settings());

    // One account in the store, as registering makes it (no password to check).
    server::Account AddAccount(const std::string& id, std::int32_t trophy, const std::string& country = "",
                               const std::string& nickname = "") {
        server::Account account;
        account.id = id;
        account.passwordHash = "!";
        account.country = country;
        account.nickname = nickname;
        account.trophy = trophy;
        return store->CreateAccount(account);
    }
};

// Every place, every window (full, inner, past the end) and every player's data, on every board.
void ExpectSameBoards(const server::Boards& expected, const server::Boards& actual, std::int64_t maxSeq,
                      const std::string& when) {
    static const std::string kCountries[] = {"", "tr", "de", "us", "fr"};
    ASSERT_EQ(actual.PlayerCount(), expected.PlayerCount()) << when;
    for (const auto& country : kCountries) {
        for (const auto& [first, last] : {std::pair<std::int64_t, std::int64_t>{1, 1000},
                                          {4, 9},
                                          {1, 1},
                                          {50, 60},
                                          {5000, 5010},
                                          {0, 3},
                                          {7, 6}}) {
            ASSERT_EQ(actual.RowsJson(country, first, last), expected.RowsJson(country, first, last))
                << when << ", board '" << country << "' " << first << ".." << last;
        }
        for (std::int64_t seq = 1; seq <= maxSeq; ++seq)
            ASSERT_EQ(actual.PlaceOf(seq, country), expected.PlaceOf(seq, country))
                << when << ", seq " << seq << " on '" << country << "'";
    }
    for (std::int64_t seq = 1; seq <= maxSeq; ++seq) {
        const auto a = actual.Info(seq);
        const auto e = expected.Info(seq);
        ASSERT_EQ(a.has_value(), e.has_value()) << when << ", seq " << seq;
        if (!e) continue;
        EXPECT_EQ(a->id, e->id);
        EXPECT_EQ(a->nickname, e->nickname);
        EXPECT_EQ(a->country, e->country);
        EXPECT_EQ(a->trophy, e->trophy);
        EXPECT_EQ(actual.SeqOf(e->id), std::optional<std::int64_t>(seq));
    }
    EXPECT_EQ(actual.SeqOf("nobody"), std::nullopt);
}

bool Eventually(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        try {
            if (done()) return true;
        } catch (const RankIndexUnavailable&) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(RedisBoards, TiesGoToTheOlderAccountOnBothIndexes) {
    ORBIT_REQUIRE_REDIS(redis);
    Fixture f;
    RedisBoards shared(RedisSettings(redis), *f.store);
    Leaderboards memory;
    // Equal trophies everywhere: only the account order tells the places apart.
    struct Case {
        std::int64_t seq;
        std::int32_t trophy;
        const char* country;
        std::int64_t place;  // on the global board once all are in
    };
    const Case cases[] = {{5, 10, "tr", 5}, {2, 20, "de", 1}, {9, 10, "tr", 6}, {4, 20, "tr", 2},
                          {1, 10, "", 3},   {7, 0, "de", 7},  {3, 10, "de", 4}};
    for (const auto& c : cases) {
        for (server::Boards* boards :
             {static_cast<server::Boards*>(&shared), static_cast<server::Boards*>(&memory)})
            boards->Put(c.seq, {Name("id", c.seq), Name("n", c.seq), c.country, c.trophy, true});
    }
    for (const auto& c : cases) {
        EXPECT_EQ(memory.PlaceOf(c.seq, ""), c.place) << c.seq;
        EXPECT_EQ(shared.PlaceOf(c.seq, ""), c.place) << c.seq;
    }
    ExpectSameBoards(memory, shared, 10, "after the ties");
}

TEST(RedisBoards, MatchTheTreeThroughTheSameWrites) {
    ORBIT_REQUIRE_REDIS(redis);
    Fixture f;
    RedisBoards shared(RedisSettings(redis), *f.store);
    Leaderboards memory;
    std::mt19937 random(11);
    const std::string countries[] = {"", "tr", "de", "us", "fr"};
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<bool> known(121, false);
    for (int step = 0; step < 1500; ++step) {
        const std::int64_t seq = 1 + pick(120);
        const int action = known[seq] ? pick(5) : 0;
        for (server::Boards* boards :
             {static_cast<server::Boards*>(&memory), static_cast<server::Boards*>(&shared)}) {
            // The same draw for both: the generator is copied, not advanced twice.
            auto again = random;
            auto draw = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(again); };
            switch (action) {
                case 0:
                    boards->Put(
                        seq, {Name("id", seq), Name("n", draw(9)), countries[draw(5)], draw(30) * 10, true});
                    break;
                case 1:
                case 2:
                    boards->SetTrophy(seq, draw(30) * 10);
                    break;  // many ties on purpose
                case 3:
                    boards->SetCountry(seq, countries[draw(5)]);
                    break;
                default:
                    boards->SetNickname(seq, Name("renamed", draw(9)));
                    break;
            }
        }
        for (int i = 0; i < 4; ++i) pick(30);  // past the draws both boards took
        known[seq] = true;
        if (step % 250 == 249) ExpectSameBoards(memory, shared, 121, "step " + std::to_string(step));
    }
    // Writes to players the boards do not hold change nothing, on either.
    memory.SetTrophy(500, 10);
    shared.SetTrophy(500, 10);
    ExpectSameBoards(memory, shared, 121, "a write to no one");
}

TEST(RedisBoards, AWriteThroughOneNodeShowsInTheOthersCachedWindow) {
    ORBIT_REQUIRE_REDIS(redis);
    Fixture f;
    RedisBoards a(RedisSettings(redis), *f.store);
    RedisBoards b(RedisSettings(redis), *f.store);
    for (std::int64_t seq = 1; seq <= 20; ++seq)
        a.Put(seq, {Name("p", seq), "n", seq % 2 ? "tr" : "de", static_cast<std::int32_t>(seq), true});
    const std::string before = b.RowsJson("", 1, 5);
    EXPECT_EQ(b.RowsJson("", 1, 5), before);  // now from b's cache
    const std::string tr = b.RowsJson("tr", 1, 5);
    a.SetTrophy(1, 100);
    EXPECT_NE(b.RowsJson("", 1, 5), before);
    EXPECT_EQ(b.PlaceOf(1, ""), 1);
    EXPECT_EQ(b.RowsJson("", 1, 5), a.RowsJson("", 1, 5));
    EXPECT_EQ(b.RowsJson("tr", 1, 5), a.RowsJson("tr", 1, 5));
    EXPECT_NE(b.RowsJson("tr", 1, 5), tr);
    a.SetNickname(1, "Renamed");
    EXPECT_NE(b.RowsJson("", 1, 1).find("Renamed"), std::string::npos);
    // Another deployment on the same Redis (another prefix) shares nothing.
    RedisBoards other(RedisSettings(redis, "other"), *f.store);
    EXPECT_EQ(other.PlayerCount(), 0);
    EXPECT_EQ(other.RowsJson("", 1, 5), "[]");
}

TEST(RedisBoards, ReadersSharingALookUpNeverMissAnAcknowledgedWrite) {
    ORBIT_REQUIRE_REDIS(redis);
    Fixture f;
    RedisBoards a(RedisSettings(redis), *f.store);
    RedisBoards b(RedisSettings(redis), *f.store);
    a.Put(1, {"p1", "top", "tr", 0, true});
    a.Put(2, {"p2", "second", "tr", 0, true});
    std::atomic<int> acknowledged{0};
    std::atomic<bool> stop{false};
    std::atomic<int> stale{0}, reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 8; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                // Whatever node a had acknowledged before this read began must show in it.
                const int before = acknowledged;
                auto parsed = engine::json::FromJson<protocol::GetLeaderboardResponseDTO>(
                    "{\"leaderboard\":" + b.RowsJson("", 1, 1) + "}");
                ++reads;
                if (!parsed || parsed->leaderboard.empty() || parsed->leaderboard[0].trophy < before) ++stale;
            }
        });
    }
    for (int trophy = 1; trophy <= 200; ++trophy) {
        a.SetTrophy(1, trophy);
        acknowledged = trophy;
        // A few reads between writes, however fast or slow the machine is.
        const int seen = reads;
        while (reads < seen + 4) std::this_thread::yield();
    }
    stop = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(stale, 0) << "of " << reads << " reads";
}

TEST(RedisBoards, RebuiltFromTheStoreByConcurrentNodesAndAfterRedisRestartsEmpty) {
    ORBIT_REQUIRE_REDIS(redis);
    Fixture f;
    std::vector<server::Account> accounts;
    for (int i = 1; i <= 3000; ++i) {
        server::Account a;
        a.seq = i;
        a.id = Name("acc", i);
        a.passwordHash.assign(1, '!');
        a.nickname = Name("nick", i % 97);
        a.country = i % 3 == 0 ? "" : (i % 3 == 1 ? "tr" : "de");
        a.trophy = (i * 7919) % 400;  // ties
        accounts.push_back(a);
    }
    f.store->InsertAccounts(accounts);
    Leaderboards memory;
    f.store->ForEachAccount([&](const server::Account& a) {
        memory.Put(a.seq, {a.id, a.nickname, a.country, a.trophy, true});
    });

    // Two nodes start at once on an empty Redis: one builds, the other waits for it.
    std::unique_ptr<RedisBoards> a, b;
    std::thread first([&] { a = std::make_unique<RedisBoards>(RedisSettings(redis), *f.store); });
    std::thread second([&] { b = std::make_unique<RedisBoards>(RedisSettings(redis), *f.store); });
    first.join();
    second.join();
    ExpectSameBoards(memory, *a, 3001, "node a after the concurrent builds");
    ExpectSameBoards(memory, *b, 3001, "node b after the concurrent builds");
    const std::string window = a->RowsJson("", 1000, 1099);

    // Redis goes away: no answer instead of a wrong one.
    redis.Kill();
    EXPECT_THROW(a->RowsJson("", 1000, 1099), RankIndexUnavailable);
    EXPECT_THROW(b->PlaceOf(5, ""), RankIndexUnavailable);
    // A write that could not reach Redis (the store has it) is put again once Redis is back.
    f.store->SetNickname(7, "whiledown");
    memory.SetNickname(7, "whiledown");
    EXPECT_THROW(a->SetNickname(7, "whiledown"), RankIndexUnavailable);

    // It comes back empty: still no answer until the boards are built again, then the same ones.
    ASSERT_TRUE(redis.Start()) << redis.error();
    EXPECT_TRUE(Eventually([&] { return b->RowsJson("", 1000, 1099) == window; }));
    EXPECT_TRUE(Eventually([&] { return a->Info(7) && a->Info(7)->nickname == "whiledown"; }));
    ExpectSameBoards(memory, *a, 3001, "node a after the rebuild");
    ExpectSameBoards(memory, *b, 3001, "node b after the rebuild");
}

TEST(RedisBoards, AWriteRedisRefusedIsPutAgainFromTheStore) {
    ORBIT_REQUIRE_REDIS(redis);
    Fixture f;
    const server::Account account = f.AddAccount("p1", 10, "tr");
    RedisBoards boards(RedisSettings(redis), *f.store);
    ASSERT_EQ(boards.Info(account.seq)->trophy, 10);
    // Redis keeps its data but refuses writes for a while (out of memory).
    ASSERT_EQ(redis.Command({"CONFIG", "SET", "maxmemory", "1"}), "OK");
    bool replayed = false;
    f.store->ApplyMatch(
        account.seq, "k",
        [](server::MatchTotals t) {
            t.trophy = 30;
            return t;
        },
        replayed);
    EXPECT_THROW(boards.SetTrophy(account.seq, 30), RankIndexUnavailable);
    EXPECT_EQ(boards.PendingRepairs(), 1u);
    ASSERT_EQ(redis.Command({"CONFIG", "SET", "maxmemory", "0"}), "OK");
    EXPECT_TRUE(
        Eventually([&] { return boards.Info(account.seq)->trophy == 30 && boards.PendingRepairs() == 0; }));
}

TEST(RedisBoards, ABuildNeverOverwritesANewerWrite) {
    ORBIT_REQUIRE_REDIS(redis);
    Fixture f;
    const server::Account account = f.AddAccount("p1", 10);
    RedisBoards boards(RedisSettings(redis), *f.store);
    // A write that reached Redis after the build read the store: the build must keep it.
    boards.SetTrophy(account.seq, 999);
    ASSERT_EQ(redis.Command({"DEL", "{test}:built"}), "1");
    EXPECT_THROW(boards.Info(account.seq), RankIndexUnavailable) << "the boards are not complete";
    EXPECT_TRUE(Eventually([&] { return boards.Info(account.seq).has_value(); }));
    EXPECT_EQ(boards.Info(account.seq)->trophy, 999);
    EXPECT_EQ(boards.PlaceOf(account.seq, ""), 1);
}

TEST(RedisBoards, AWeekEndingWhileRedisIsAwayIsStillArchived) {
    ORBIT_REQUIRE_REDIS(redis);
    Fixture f;
    f.AddAccount("champ", 500, "", "Champ");
    RedisBoards boards(RedisSettings(redis), *f.store);
    // A period that ends two seconds from now, with Redis gone at that moment.
    constexpr std::int64_t kWeek = 7 * 24 * 3600, kFirstMonday = 4 * 24 * 3600;
    const std::int64_t now = std::time(nullptr);
    const auto offset = static_cast<std::int32_t>((now + 2 - kFirstMonday) % kWeek);
    const std::int32_t period = server::PeriodOf(now, offset);
    ASSERT_EQ(server::PeriodEnd(period, offset), now + 2);
    server::WeeklyRollOver rollOver(*f.store, boards, 10, offset);
    redis.Kill();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_FALSE(f.store->GetArchivedPeriod(period));
    ASSERT_TRUE(redis.Start()) << redis.error();
    EXPECT_TRUE(Eventually([&] { return f.store->GetArchivedPeriod(period).has_value(); }));
    const auto archive = f.store->GetArchivedPeriod(period);
    ASSERT_TRUE(archive);
    EXPECT_NE(archive->rowsJson.find("Champ"), std::string::npos) << archive->rowsJson;
}

TEST(RedisBoards, RedisOutOfReachAtStartIsRefused) {
    Fixture f;
    server::Settings s;
    s.rank_index = "redis";
    s.redis_address = "127.0.0.1:" + std::to_string(server_test::FreeLoopbackPort());
    s.redis_timeout_ms = 300;
    try {
        RedisBoards boards(s, *f.store);
        FAIL() << "started without Redis";
    } catch (const RankIndexUnavailable& e) {
        EXPECT_NE(std::string(e.what()).find("cannot reach Redis at " + s.redis_address), std::string::npos)
            << e.what();
    }
}

}  // namespace
