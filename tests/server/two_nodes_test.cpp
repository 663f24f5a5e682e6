// Two server processes (this build's binary) on one PostgreSQL and one Redis, all started here on
// loopback: players write through either node, and both give the same windows and places, each
// write ranked at once by the other node. Redis lost means 503 (never a wrong rank), and the
// boards come back from the store when Redis returns empty. Without Redis at start a node refuses
// to start.
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <thread>

#include "protocol/AccountDTO.h"
#include "protocol/MatchDTO.h"
#include "tests/server/RedisTestKit.h"
#include "tests/server/ServerTestKit.h"

namespace {

using namespace server_test;
using namespace protocol;

// One node: orbit-rush-server with its settings in a file, started in development mode as the
// game's backend tests start it.
class Node {
public:
    Node(const std::string& dir, const std::string& name, const std::string& databaseUrl,
         const std::string& redisAddress) {
        const std::string config = dir + "/" + name + ".json";
        std::ofstream(config)
            << R"({"listen_address":"127.0.0.1","listen_port":0,"hash_prefix":")" << kHashPrefix
            << R"(","admin_key":")" << kAdminKey
            << R"(","token_secret":"two-node-token-secret-0123456789","password_iterations":1000,)"
            << R"("access_log":false,"rate_limit_per_second":0,"register_per_minute":0,)"
            << R"("min_match_seconds":0,"io_threads":2,"worker_threads":2,"postgres_pool_size":2,)"
            << R"("rank_index":"redis","redis_key_prefix":"twonodes","redis_timeout_ms":500,)"
            << R"("redis_address":")" << redisAddress << R"(","database_url":")" << databaseUrl << R"("})";
        const std::string program = std::string(ORBIT_BINARY_DIR) + "/server/orbit-rush-server";
        // Its error output goes to a file (a pipe nobody reads could fill up and stall it).
        errorFile_ = dir + "/" + name + ".err";
        std::string command = "exec '" + program + "' --dev --config '" + config + "' 2>'" + errorFile_ + "'";
        std::vector<std::string> args = {"-c", command};
        std::string launcher = "/bin/sh";
        if (access("/usr/bin/setpriv", X_OK) == 0) {
            args.insert(args.begin(), {"--pdeathsig", "KILL", "/bin/sh"});
            launcher = "/usr/bin/setpriv";
        }
        child_ = testing_support::ChildProcess::Start(launcher, args, error_);
    }

    // Waits for "listening on 127.0.0.1:PORT"; every other line read on the way is kept.
    bool WaitListening() {
        std::string line;
        while (child_ && child_->ReadLine(std::chrono::seconds(30), line)) {
            output_ += line + "\n";
            if (line.find("listening on ") != std::string::npos) {
                port_ = static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));
                return true;
            }
        }
        return false;
    }
    // For a node that must not start: its exit status and what it wrote.
    int WaitExit() {
        const int status = child_->Wait();
        for (const auto& line : child_->RemainingLines()) output_ += line + "\n";
        child_.reset();
        return status;
    }

    std::uint16_t port() const { return port_; }
    // Its standard output read so far, then its error output.
    std::string output() const {
        std::ifstream in(errorFile_);
        return output_ + std::string(std::istreambuf_iterator<char>(in), {});
    }
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<testing_support::ChildProcess> child_;
    std::string error_;
    std::string output_;
    std::string errorFile_;
    std::uint16_t port_ = 0;
};

struct Player {
    std::string id;
    std::string jwt;
    std::int32_t trophy = 0;
};

Player Register(std::uint16_t port) {
    Player player;
    auto registered = Verified<RegisterResponseDTO>(Post(port, "register", ""));
    EXPECT_TRUE(registered.success);
    LoginRequestDTO login;
    login.id = registered.id;
    login.password = registered.password;
    auto answer =
        engine::json::FromJson<LoginResponseDTO>(Post(port, "login", engine::json::ToJson(login)).body);
    EXPECT_TRUE(answer && answer->success);
    player.id = registered.id;
    player.jwt = answer ? answer->jwt : "";
    return player;
}

Reply Match(std::uint16_t port, const Player& player, std::int32_t order, const std::string& record) {
    MatchCompleteRequestDTO match;
    match.jwt = player.jwt;
    match.result.resize(1);
    match.result[0].order = order;
    match.result[0].isCompleted = true;
    match.result[0].record = record;  // a different match each time: the same upload counts once
    return PostSigned(port, "matchComplete", match, player.id);
}

Reply Window(std::uint16_t port, const std::string& country, std::int32_t first, std::int32_t last) {
    GetLeaderboardRequestDTO request;
    request.min = first;
    request.max = last;
    request.country = country;
    return PostSigned(port, "getLeaderboard", request);
}

// The rows of a window as text (the answers themselves differ by their salt).
std::string Rows(std::uint16_t port, const std::string& country, std::int32_t first, std::int32_t last) {
    auto answer = Verified<GetLeaderboardResponseDTO>(Window(port, country, first, last));
    if (!answer.success) return "no answer";
    answer.salt.clear();
    return engine::json::ToJson(answer);
}

// The player's own row on the main page (its place), -1 when it is not there.
std::int32_t MainPagePlace(std::uint16_t port, const Player& player, std::int32_t* trophy = nullptr) {
    GetMainPageRequestDTO page;
    page.jwt = player.jwt;
    auto answer =
        Verified<GetMainPageResponseDTO>(PostSigned(port, "getMainPage", page, player.id), player.id);
    if (!answer.success) return -1;
    if (trophy) *trophy = answer.myTrophy;
    for (const auto& row : answer.leaderboard)
        if (row._id == player.id) return row.order;
    return -1;
}

bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(TwoNodes, ServeTheSameBoardsAndRebuildThemWhenRedisComesBackEmpty) {
    ORBIT_REQUIRE_POSTGRES(cluster);
    ORBIT_REQUIRE_REDIS(redis);
    testing_support::TempDir dir("orbit-two-nodes");
    const std::string url = cluster->NewDatabase();
    ASSERT_FALSE(url.empty());
    // Both start at once on an empty Redis: one builds the boards, the other waits for them.
    Node a(dir.str(), "a", url, redis.address());
    Node b(dir.str(), "b", url, redis.address());
    ASSERT_TRUE(a.WaitListening()) << a.error() << a.output();
    ASSERT_TRUE(b.WaitListening()) << b.error() << b.output();
    const std::uint16_t nodes[] = {a.port(), b.port()};

    std::vector<Player> players;
    for (int i = 0; i < 8; ++i) players.push_back(Register(nodes[i % 2]));
    const char* countries[] = {"tr", "de"};
    for (std::size_t i = 0; i < players.size(); ++i) {
        SetCountryRequestDTO request;
        request.jwt = players[i].jwt;
        request.country = countries[i % 3 == 0 ? 0 : 1];
        ASSERT_TRUE(Verified<SetCountryResponseDTO>(
                        PostSigned(nodes[(i + 1) % 2], "setCountry", request, players[i].id), players[i].id)
                        .success);
    }

    // Rounds of matches, each through one node and checked at once on the other.
    for (int round = 0; round < 5; ++round) {
        for (std::size_t i = 0; i < players.size(); ++i) {
            const std::size_t through = (round + i) % 2;
            const std::int32_t order = static_cast<std::int32_t>((round * 3 + i) % 4) + 1;
            auto answer = Verified<MatchCompleteResponseDTO>(
                Match(nodes[through], players[i], order, "round" + std::to_string(round)), players[i].id);
            ASSERT_TRUE(answer.success) << "round " << round << ", player " << i;
            players[i].trophy = answer.trophy;
            std::int32_t trophy = -1;
            const std::int32_t there = MainPagePlace(nodes[1 - through], players[i], &trophy);
            EXPECT_EQ(trophy, answer.trophy) << "the other node did not see the write at once";
            EXPECT_EQ(there, MainPagePlace(nodes[through], players[i]));
            EXPECT_GT(there, 0);
        }
    }

    // The same windows and places on both, in the order of the boards: trophies, then the older
    // account (registration order) first.
    std::vector<std::size_t> order(players.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return players[x].trophy > players[y].trophy; });
    const auto top = Verified<GetLeaderboardResponseDTO>(Window(a.port(), "", 1, 100));
    ASSERT_EQ(top.leaderboard.size(), players.size());
    for (std::size_t place = 0; place < order.size(); ++place) {
        EXPECT_EQ(top.leaderboard[place]._id, players[order[place]].id) << "place " << place + 1;
        EXPECT_EQ(top.leaderboard[place].trophy, players[order[place]].trophy);
    }
    struct Board {
        const char* country;
        std::int32_t first, last;
    };
    const Board boards[] = {{"", 1, 100}, {"", 3, 6}, {"tr", 1, 100}, {"de", 1, 100}, {"de", 2, 3}};
    std::vector<std::string> before;
    for (const auto& board : boards) {
        before.push_back(Rows(a.port(), board.country, board.first, board.last));
        EXPECT_EQ(Rows(b.port(), board.country, board.first, board.last), before.back()) << board.country;
    }
    std::vector<std::int32_t> places;
    for (const auto& player : players) {
        places.push_back(MainPagePlace(a.port(), player));
        EXPECT_EQ(MainPagePlace(b.port(), player), places.back());
    }

    // Redis is killed: ranks are refused, not guessed, and the nodes keep running.
    redis.Kill();
    EXPECT_EQ(Window(a.port(), "", 1, 100).status, 503u);
    EXPECT_EQ(Window(b.port(), "tr", 1, 100).status, 503u);
    GetMainPageRequestDTO page;
    page.jwt = players[0].jwt;
    EXPECT_EQ(PostSigned(b.port(), "getMainPage", page, players[0].id).status, 503u);

    // It comes back empty: the boards are rebuilt from the store, the same as before.
    ASSERT_TRUE(redis.Start()) << redis.error();
    EXPECT_TRUE(Eventually([&] { return Rows(a.port(), "", 1, 100) == before[0]; }));
    EXPECT_TRUE(Eventually([&] { return Rows(b.port(), "", 1, 100) == before[0]; }));
    for (std::size_t i = 0; i < std::size(boards); ++i) {
        EXPECT_EQ(Rows(a.port(), boards[i].country, boards[i].first, boards[i].last), before[i]);
        EXPECT_EQ(Rows(b.port(), boards[i].country, boards[i].first, boards[i].last), before[i]);
    }
    for (std::size_t i = 0; i < players.size(); ++i) {
        EXPECT_EQ(MainPagePlace(a.port(), players[i]), places[i]);
        EXPECT_EQ(MainPagePlace(b.port(), players[i]), places[i]);
    }

    // A match uploaded while Redis is away is kept by the store (the answer is 503, the game
    // retries) and is on the boards of both nodes once Redis is back.
    redis.Kill();
    EXPECT_EQ(Match(a.port(), players[7], 1, "while Redis was away").status, 503u);
    ASSERT_TRUE(redis.Start()) << redis.error();
    std::int32_t trophyA = -1, trophyB = -1;
    EXPECT_TRUE(Eventually([&] {
        return MainPagePlace(a.port(), players[7], &trophyA) > 0 && trophyA == players[7].trophy + 20;
    })) << trophyA;
    EXPECT_TRUE(Eventually([&] {
        return MainPagePlace(b.port(), players[7], &trophyB) > 0 && trophyB == players[7].trophy + 20;
    })) << trophyB;
    // The game's retry of that upload counts it once.
    auto retried = Verified<MatchCompleteResponseDTO>(Match(b.port(), players[7], 1, "while Redis was away"),
                                                      players[7].id);
    EXPECT_TRUE(retried.success);
    EXPECT_EQ(retried.trophy, players[7].trophy + 20);
}

TEST(TwoNodes, ANodeWithoutItsRedisRefusesToStart) {
    ORBIT_REQUIRE_POSTGRES(cluster);
    testing_support::TempDir dir("orbit-no-redis");
    const std::string url = cluster->NewDatabase();
    const std::string nowhere = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    Node node(dir.str(), "lonely", url, nowhere);
    ASSERT_TRUE(node.error().empty()) << node.error();
    EXPECT_FALSE(node.WaitListening());
    const int status = node.WaitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << testing_support::DescribeWaitStatus(status);
    EXPECT_NE(node.output().find("rank_index \"redis\": cannot reach Redis at " + nowhere), std::string::npos)
        << node.output();
}

}  // namespace
