#pragma once
// Shared pieces of the backend client tests: the whole game booted headless up to the menu with
// its backend client pointed at a server of the test's choice, frames that let real time pass
// for the network, answers signed as the backend signs them, and the network events that
// reached the Facebook sink.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <string_view>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/json/Json.h"
#include "engine/net/HttpClient.h"
#include "game/backend/NetworkController.h"
#include "game/core/ControllerManager.h"
#include "game/profile/RecordStorage.h"
#include "platform/net/NetworkReachability.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/game/HeadlessGame.h"

namespace backend_tests {

using namespace std::chrono_literals;

// Frames of 1/60 s on the manual clock, each after waiting (in real time, briefly) for the
// network, until `done` or `limit` of real time has passed.
inline bool Pump(engine::Engine& engine, const std::function<bool()>& done,
                 std::chrono::milliseconds limit = 5000ms, double dt = 1.0 / 60.0) {
    auto& http = engine.Extension<engine::HttpClient>();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        http.WaitForActivity(5);
        engine.Tick(dt);
    }
    return true;
}

// An answer as the backend writes it: the record with its salt, signed under the build's prefix.
template <class Answer>
testing_support::CannedResponse SignedAnswer(Answer answer, const std::string& salt = "4242",
                                             const std::string& userId = "") {
    answer.salt = salt;
    testing_support::CannedResponse response;
    response.body = engine::json::ToJson(answer);
    response.headers.emplace_back("hash",
                                  orbit::GetHashStringHelper()->GetSha256Hash(response.body, salt + userId));
    return response;
}

// The game at its menu, with analytics recorded and the backend client aimed at `baseUrl`.
class GameWithBackend {
public:
    explicit GameWithBackend(const std::string& baseUrl, const std::string& dataDir = {}) {
        if (dataDir.empty()) ownDir_ = std::make_unique<testing_support::TempDir>("orbit-backend");
        const std::string dir = dataDir.empty() ? ownDir_->str() : dataDir;
        // The recording services go in before the game starts, so every controller takes them.
        journal = profile_tests::RecordAnalytics(dir);
        game_ = std::make_unique<testing_support::HeadlessGame>(dir);
        EXPECT_TRUE(game_->RunUntilScene("MenuScene"));
        network()->ServerUrl = baseUrl;
        reachability = std::make_shared<platform::FixedReachability>(true);
        network()->Reachability = reachability;
    }

    testing_support::HeadlessGame& game() { return *game_; }
    engine::Engine& engine() { return game_->engine(); }
    orbit::NetworkController* network() { return orbit::ControllerManager::Instance()->NetworkController; }
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
        return backend_tests::Pump(engine(), done, limit);
    }

    // The "network" events that reached the Facebook sink, as the recording journal writes them.
    std::vector<std::string> NetworkEvents() const {
        std::vector<std::string> events;
        for (const auto& line : journal->lines)
            if (line.rfind("facebook network ", 0) == 0) events.push_back(line);
        return events;
    }

    std::shared_ptr<profile_tests::Journal> journal;
    std::shared_ptr<platform::FixedReachability> reachability;

private:
    std::unique_ptr<testing_support::TempDir> ownDir_;
    std::unique_ptr<testing_support::HeadlessGame> game_;
};

// The game's own backend, orbit-rush-server from this build, run as a child process on an
// ephemeral loopback port over a SQLite file of its own, with the game's hash prefix.
class BackendServer {
public:
    static constexpr const char* kAdminKey = "test-admin-key-for-the-designer-uploads";

    // `extraSettings`: more members of the server's settings file as JSON text ("\"a\":1,").
    // `databasePath`: a SQLite file that outlives this server (a restart on the same data).
    explicit BackendServer(int seededPlayers = 0, const std::string& extraSettings = {},
                           const std::string& databasePath = {})
        : databasePath_(databasePath) {
        const std::string config = (dir_.path() / "server.json").string();
        {
            std::ofstream out(config);
            out << "{" << extraSettings << R"("listen_address":"127.0.0.1","listen_port":0,"hash_prefix":")"
                << profile_tests::Settings().HashPrefix << R"(","admin_key":")" << kAdminKey
                << R"(","token_secret":"integration-token-secret","password_iterations":10,"access_log":false})";
        }
        const std::string program = std::string(ORBIT_BINARY_DIR) + "/server/orbit-rush-server";
        const std::string database = "sqlite:" + DatabasePath();
        if (seededPlayers > 0) {
            auto seed = testing_support::ChildProcess::Start(
                program,
                {"seed", "--players", std::to_string(seededPlayers), "--countries", "3", "--config", config,
                 "--database", database},
                error_);
            if (!seed) return;
            if (const int status = seed->Wait(); status != 0) {
                error_ = "seeding failed: " + testing_support::DescribeWaitStatus(status);
                return;
            }
        }
        // Through setpriv, so that a test program that crashes takes its server with it (a server
        // left behind would also hold the test runner's output pipe open). A development server:
        // the identity sandbox's committed app token is only accepted with --dev.
        std::vector<std::string> args = {"--dev", "--config", config, "--database", database};
        std::string launcher = program;
        if (access("/usr/bin/setpriv", X_OK) == 0) {
            args.insert(args.begin(), {"--pdeathsig", "KILL", program});
            launcher = "/usr/bin/setpriv";
        }
        child_ = testing_support::ChildProcess::Start(launcher, args, error_);
        if (!child_) return;
        std::string line;
        // "orbit-rush-server listening on 127.0.0.1:PORT (sqlite)"
        if (!child_->ReadLine(std::chrono::seconds(20), line) ||
            line.find("listening on ") == std::string::npos) {
            error_ = "the server did not start: " + line;
            child_.reset();
            return;
        }
        port_ = std::stoi(line.substr(line.rfind(':') + 1));
    }
    ~BackendServer() { Stop(); }

    bool running() const { return child_ != nullptr; }
    const std::string& error() const { return error_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string DatabasePath() const {
        return databasePath_.empty() ? (dir_.path() / "server.sqlite").string() : databasePath_;
    }
    void Stop() {
        if (!child_) return;
        child_->Signal(SIGTERM);
        child_->Wait();
        child_.reset();
    }

private:
    std::string databasePath_;
    testing_support::TempDir dir_{"orbit-server"};
    std::unique_ptr<testing_support::ChildProcess> child_;
    int port_ = 0;
    std::string error_;
};

namespace detail {
inline std::size_t Append(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}
inline std::size_t KeepHash(char* data, std::size_t size, std::size_t count, void* out) {
    std::string_view line(data, size * count);
    if (line.size() > 5 && (line.substr(0, 5) == "hash:" || line.substr(0, 5) == "Hash:")) {
        auto value = line.substr(5);
        while (!value.empty() && (value.front() == ' ')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.remove_suffix(1);
        *static_cast<std::optional<std::string>*>(out) = std::string(value);
    }
    return size * count;
}
}  // namespace detail

// A handler that passes each request on to `upstream` (a base URL ending with "/") and hands back
// its status, body and "hash" header: a loopback proxy in front of the real backend, so a test
// sees the exact bytes on the wire and can change an answer on its way back. A lost upstream
// becomes a dropped connection.
inline testing_support::CannedResponse ForwardTo(const std::string& upstream,
                                                 const testing_support::ReceivedRequest& request) {
    testing_support::CannedResponse answer;
    CURL* easy = curl_easy_init();
    const std::string url = upstream + request.target.substr(1);
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers) {
        if (name == "Host" || name == "Content-Length" || name == "Expect") continue;
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    }
    headers = curl_slist_append(headers, "Expect:");
    std::optional<std::string> hash;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &detail::Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &detail::KeepHash);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &hash);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (curl_easy_perform(easy) == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        answer.status = static_cast<int>(status);
        if (hash) answer.headers.emplace_back("hash", *hash);
    } else {
        answer.dropConnection = true;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return answer;
}

// Rows of the server's level_analytics table as "levelId/levelVersion/success/has-session".
inline std::vector<std::string> StoredLevelAnalytics(const std::string& databasePath) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(
                db,
                "SELECT level_id, level_version, is_success, session_hash FROM level_analytics "
                "ORDER BY id",
                -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* session = reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
                rows.push_back(std::to_string(sqlite3_column_int(statement, 0)) + "/" +
                               std::to_string(sqlite3_column_int(statement, 1)) + "/" +
                               (sqlite3_column_int(statement, 2) ? "won" : "lost") + "/" +
                               (session && *session ? "session" : "no-session"));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace backend_tests
