// Nothing acknowledged is lost: the real server binary takes a stream of writes, is killed with
// SIGKILL in the middle of it, is started again on the same store, and every write it had
// acknowledged is there.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "protocol/AccountDTO.h"
#include "protocol/EditorDTO.h"
#include "protocol/MatchDTO.h"
#include "tests/server/ServerTestKit.h"

using namespace protocol;

namespace {

using namespace server_test;

class ChildServer {
public:
    ChildServer(const std::string& databaseUrl, const std::string& dir) {
        const std::string binary = std::string(ORBIT_BINARY_DIR) + "/server/orbit-rush-server";
        const std::string portFile = dir + "/port.txt";
        std::filesystem::remove(portFile);
        pid_ = fork();
        if (pid_ == 0) {
            // The child: settings through the environment, stdout to a file we read the port from.
            setenv("ORBIT_SERVER_DATABASE_URL", databaseUrl.c_str(), 1);
            setenv("ORBIT_SERVER_LISTEN_PORT", "0", 1);
            setenv("ORBIT_SERVER_HASH_PREFIX", kHashPrefix, 1);
            setenv("ORBIT_SERVER_ADMIN_KEY", kAdminKey, 1);
            setenv("ORBIT_SERVER_TOKEN_SECRET", "crash-test-secret-0123456789", 1);
            setenv("ORBIT_SERVER_ACCESS_LOG", "false", 1);
            setenv("ORBIT_SERVER_RATE_LIMIT_PER_SECOND", "0", 1);
            setenv("ORBIT_SERVER_IO_THREADS", "2", 1);
            if (!freopen(portFile.c_str(), "w", stdout)) _exit(126);
            const std::string config = dir + "/empty.json";
            execl(binary.c_str(), binary.c_str(), "--config", config.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 500 && port_ == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream in(portFile);
            std::string line;
            if (std::getline(in, line)) {
                const auto colon = line.rfind(':');
                const auto space = line.find(' ', colon);
                if (colon != std::string::npos && space != std::string::npos) {
                    port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1, space - colon - 1)));
                }
            }
        }
    }
    ~ChildServer() { Kill(); }

    // SIGTERM: the exit status, or -1 when the server had not exited within `wait`.
    int Terminate(std::chrono::milliseconds wait) {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + wait;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::uint16_t port() const { return port_; }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

class CrashReconcile : public testing::TestWithParam<StoreKind> {};

TEST_P(CrashReconcile, AcknowledgedWritesSurviveSigkill) {
    testing_support::TempDir dir("orbit-crash");
    std::string url = "sqlite:" + dir.str() + "/server.db";
    if (GetParam() == StoreKind::Postgres) {
        ORBIT_REQUIRE_POSTGRES(cluster);
        url = cluster->NewDatabase();
    }
    // Every setting comes from the environment; the file only keeps a developer's
    // config/server.json from being picked up.
    std::ofstream(dir.str() + "/empty.json") << "{}";

    std::mutex mutex;
    std::set<int> acknowledged;
    const auto count = [&] {
        std::lock_guard lock(mutex);
        return acknowledged.size();
    };
    std::atomic<bool> stop{false};
    {
        ChildServer server(url, dir.str());
        ASSERT_NE(server.port(), 0) << "the server did not start";
        std::thread writer([&] {
            for (int level = 1; level <= 100000 && !stop; ++level) {
                SaveEditorLevelRequestDTO upload;
                upload.key = kAdminKey;
                upload.username = "crash";
                upload.data.push_back(
                    LevelEditorSaveDTO::From(level, "{\"level\":" + std::to_string(level) + "}"));
                if (Post(server.port(), "adminPanel/saveEditorLevels", engine::json::ToJson(upload)).status ==
                    200) {
                    std::lock_guard lock(mutex);
                    acknowledged.insert(level);
                }
            }
        });
        while (count() < 150) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        server.Kill();  // mid-stream: the writer has requests in flight
        stop = true;
        writer.join();
    }

    ChildServer restarted(url, dir.str());
    ASSERT_NE(restarted.port(), 0);
    SaveEditorLevelRequestDTO fetch;
    fetch.key = kAdminKey;
    fetch.username = "crash";
    auto reply = Post(restarted.port(), "adminPanel/getEditorLevels", engine::json::ToJson(fetch));
    auto levels = engine::json::FromJson<GetEditorLevelResponseDTO>(reply.body);
    ASSERT_TRUE(levels && levels->success) << reply.body;
    std::set<int> present;
    for (const auto& entry : levels->levelArray) present.insert(entry.level);
    std::size_t lost = 0;
    for (int level : acknowledged) lost += present.count(level) ? 0 : 1;
    RecordProperty("acknowledged", static_cast<int>(acknowledged.size()));
    RecordProperty("present", static_cast<int>(present.size()));
    EXPECT_GE(acknowledged.size(), 150u);
    EXPECT_EQ(lost, 0u) << "acknowledged " << acknowledged.size() << ", present " << present.size();
    // At most the requests in flight at the kill may have landed without an answer.
    EXPECT_LE(present.size(), acknowledged.size() + 1);
}

// The same for match uploads, which are answered after their group commit from the store's own
// thread: players upload at once, the server is killed mid-stream, and after the restart each
// player's gold holds at least what the last answer it got said (place 4 in the first arena is
// 10 gold a match, trophies stay at 0), and at most the one upload it had in flight more.
TEST_P(CrashReconcile, AnsweredMatchUploadsSurviveSigkill) {
    testing_support::TempDir dir("orbit-crash-matches");
    std::string url = "sqlite:" + dir.str() + "/server.db";
    if (GetParam() == StoreKind::Postgres) {
        ORBIT_REQUIRE_POSTGRES(cluster);
        url = cluster->NewDatabase();
    }
    std::ofstream(dir.str() + "/empty.json") << "{}";
    constexpr int kPlayers = 8;
    constexpr std::int32_t kGoldPerMatch = 10;
    struct Player {
        std::string id, password, jwt;
        std::int32_t answeredGold = 0;
    };
    std::vector<Player> players(kPlayers);
    const auto login = [](std::uint16_t port, Player& player) {
        LoginRequestDTO request;
        request.id = player.id;
        request.password = player.password;
        auto answer =
            engine::json::FromJson<LoginResponseDTO>(Post(port, "login", engine::json::ToJson(request)).body);
        EXPECT_TRUE(answer && answer->success);
        return answer ? *answer : LoginResponseDTO();
    };
    std::mutex mutex;
    int answered = 0;
    {
        ChildServer server(url, dir.str());
        ASSERT_NE(server.port(), 0) << "the server did not start";
        for (auto& player : players) {
            auto registered = Verified<RegisterResponseDTO>(Post(server.port(), "register", ""));
            ASSERT_TRUE(registered.success);
            player.id = registered.id;
            player.password = registered.password;
            player.jwt = login(server.port(), player).jwt;
        }
        std::atomic<bool> stop{false};
        std::vector<std::thread> uploaders;
        for (int p = 0; p < kPlayers; ++p) {
            uploaders.emplace_back([&, p] {
                Player& player = players[static_cast<std::size_t>(p)];
                for (int n = 0; !stop; ++n) {
                    MatchCompleteRequestDTO match;
                    match.jwt = player.jwt;
                    match.result.resize(1);
                    match.result[0].order = 4;
                    match.result[0].record = "crash-" + std::to_string(n);
                    const Reply reply = PostSigned(server.port(), "matchComplete", match, player.id);
                    if (!reply.received) return;
                    const auto answer = Verified<MatchCompleteResponseDTO>(reply, player.id);
                    ASSERT_TRUE(answer.success) << reply.status << " " << reply.body;
                    std::lock_guard lock(mutex);
                    player.answeredGold = std::max(player.answeredGold, answer.gold);
                    ++answered;
                }
            });
        }
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (answered >= 400) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        server.Kill();  // mid-stream: every player has an upload in flight
        stop = true;
        for (auto& t : uploaders) t.join();
    }

    ChildServer restarted(url, dir.str());
    ASSERT_NE(restarted.port(), 0);
    for (auto& player : players) {
        const std::int32_t stored = login(restarted.port(), player).gold;
        EXPECT_GE(stored, player.answeredGold) << "an answered upload was lost";
        EXPECT_LE(stored, player.answeredGold + kGoldPerMatch) << "an upload counted twice";
        EXPECT_EQ(stored % kGoldPerMatch, 0);
    }
    RecordProperty("answered", answered);
}

TEST(GracefulStop, SigtermExitsCleanlyAndLeavesNoHalfAnswer) {
    testing_support::TempDir dir("orbit-term");
    std::ofstream(dir.str() + "/empty.json") << "{}";
    ChildServer server("sqlite:" + dir.str() + "/server.db", dir.str());
    ASSERT_NE(server.port(), 0);
    // An upload may be in flight when the signal comes: it gets its whole answer or none.
    SaveEditorLevelRequestDTO upload;
    upload.key = kAdminKey;
    upload.username = "term";
    for (int level = 1; level <= 300; ++level) upload.data.push_back(LevelEditorSaveDTO::From(level, "{}"));
    Reply reply;
    std::thread client(
        [&] { reply = Post(server.port(), "adminPanel/saveEditorLevels", engine::json::ToJson(upload)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.Terminate(std::chrono::seconds(10)), 0);
    client.join();
    EXPECT_TRUE(!reply.received || reply.status == 200) << "no half answers";
}

INSTANTIATE_TEST_SUITE_P(Stores, CrashReconcile, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreName);

}  // namespace
