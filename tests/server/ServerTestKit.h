#pragma once
// What the server tests share: a throw-away PostgreSQL cluster (one per test program), a server
// on an ephemeral loopback port over either store, a small HTTP client, and a signer/verifier
// built from the game's own records and hash helper, so answers are checked as the game checks them.
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "protocol/HashStringHelper.h"
#include "server/app/Server.h"
#include "server/config/Settings.h"
#include "server/rank/Leaderboards.h"
#include "server/store/Store.h"
#include "tests/server/RedisTestKit.h"
#include "tests/support/TempDir.h"

namespace server_test {

using namespace protocol;

inline constexpr const char* kHashPrefix = "TestPrefix";  // 10 characters, like the game's
inline constexpr const char* kAdminKey = "test-admin-key";
inline constexpr const char* kPostgresBin = "/usr/lib/postgresql/15/bin";

// ---- PostgreSQL ----

inline int Run(const std::string& command) {
    return std::system(command.c_str());
}

// A cluster of our own in a temporary folder, reachable only through a Unix socket there (no TCP
// port, so parallel test programs never collide). Started on first use and stopped at exit. Runs
// as the "postgres" account when the tests run as root, since PostgreSQL refuses root.
class PostgresCluster {
public:
    static bool Installed() { return std::filesystem::exists(std::string(kPostgresBin) + "/initdb"); }

    static PostgresCluster* Get() {
        static std::unique_ptr<PostgresCluster> cluster = Start();
        return cluster.get();
    }

    ~PostgresCluster() {
        Run(As() + "'" + std::string(kPostgresBin) + "/pg_ctl' -D '" + data_ +
            "' -m immediate -s stop >/dev/null 2>&1");
    }

    // A fresh, empty database and the libpq text that reaches it.
    std::string NewDatabase() {
        const std::string name = "orbit_" + std::to_string(++databases_);
        const std::string sql = "CREATE DATABASE " + name;
        if (Run(As() + "'" + std::string(kPostgresBin) + "/psql' -q -h '" + dir_ +
                "' -U postgres -d postgres -c '" + sql + "' >/dev/null") != 0) {
            return {};
        }
        return "host=" + dir_ + " port=5432 user=postgres dbname=" + name;
    }

private:
    static std::string As() { return geteuid() == 0 ? "runuser -u postgres -- " : ""; }

    static std::unique_ptr<PostgresCluster> Start() {
        if (!Installed()) return nullptr;
        const bool root = geteuid() == 0;
        // initdb is the slow part: one template per machine, copied by each test program.
        const std::string tmp = std::filesystem::temp_directory_path().string();
        const std::string templateDir = tmp + "/orbit-pg-template-15";
        {
            const std::string lockPath = templateDir + ".lock";
            int fd = ::open(lockPath.c_str(), O_CREAT | O_RDWR, 0600);
            if (fd < 0) return nullptr;
            ::flock(fd, LOCK_EX);
            if (!std::filesystem::exists(templateDir + "/PG_VERSION")) {
                const std::string building = templateDir + ".building";
                Run("rm -rf '" + building + "' && mkdir -p '" + building + "'");
                if (root) Run("chown postgres '" + building + "'");
                Run(As() + "'" + std::string(kPostgresBin) + "/initdb' -D '" + building +
                    "' -A trust -U postgres -E UTF8 --no-sync >/dev/null 2>&1");
                if (std::filesystem::exists(building + "/PG_VERSION")) {
                    std::filesystem::rename(building, templateDir);
                }
            }
            ::flock(fd, LOCK_UN);
            ::close(fd);
        }
        if (!std::filesystem::exists(templateDir + "/PG_VERSION")) return nullptr;

        auto cluster = std::unique_ptr<PostgresCluster>(new PostgresCluster);
        try {
            cluster->folder_ = std::make_unique<testing_support::TempDir>("orbit-pg");
        } catch (const std::exception&) {
            return nullptr;
        }
        cluster->dir_ = cluster->folder_->str();
        cluster->data_ = cluster->dir_ + "/data";
        Run("cp -a '" + templateDir + "' '" + cluster->data_ + "'");
        if (root) Run("chown -R postgres '" + cluster->dir_ + "'");
        const std::string options =
            "-k " + cluster->dir_ +
            " -c listen_addresses= -c fsync=off -c shared_buffers=16MB -c max_connections=40";
        if (Run(As() + "'" + std::string(kPostgresBin) + "/pg_ctl' -D '" + cluster->data_ + "' -o '" +
                options + "' -l '" + cluster->dir_ + "/log' -w -s start >/dev/null 2>&1") != 0) {
            return nullptr;
        }
        return cluster;
    }

    PostgresCluster() = default;
    std::unique_ptr<testing_support::TempDir> folder_;  // removed after the cluster has stopped
    std::string dir_;
    std::string data_;
    int databases_ = 0;
};

// Skips when the PostgreSQL binaries are not installed; fails when they are but no cluster starts.
#define ORBIT_REQUIRE_POSTGRES(cluster)                                                                  \
    if (!::server_test::PostgresCluster::Installed())                                                    \
        GTEST_SKIP() << "PostgreSQL binaries are absent under /usr/lib/postgresql/15/bin; "              \
                        "the PostgreSQL store is not tested";                                            \
    auto* cluster = ::server_test::PostgresCluster::Get();                                               \
    ASSERT_NE(cluster, nullptr) << "a throw-away PostgreSQL cluster would not start (see its log under " \
                                   "the temporary folder)"

// ---- HTTP ----

struct Reply {
    unsigned status = 0;
    std::string body;
    std::string hash;      // the "hash" header, empty when absent
    std::string location;  // the "Location" header, empty when absent
    bool received = false;
};

inline Reply Send(std::uint16_t port, boost::beast::http::verb method, const std::string& target,
                  const std::string& body,
                  const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    namespace beast = boost::beast;
    namespace http = beast::http;
    // Asynchronous steps under the stream's expiry, so a silent server fails the request after
    // ten seconds instead of hanging the test.
    Reply reply;
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    http::request<http::string_body> request(method, target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json; charset=UTF-8");
    for (const auto& [name, value] : headers) request.set(name, value);
    request.body() = body;
    request.prepare_payload();
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    stream.expires_after(std::chrono::seconds(10));
    stream.async_connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port),
                         [&](beast::error_code ec) {
                             if (ec) return;
                             http::async_write(stream, request, [&](beast::error_code ec, std::size_t) {
                                 if (ec) return;
                                 http::async_read(
                                     stream, buffer, parser, [&](beast::error_code ec, std::size_t) {
                                         if (ec) return;
                                         auto& response = parser.get();
                                         reply.status = response.result_int();
                                         reply.body = response.body();
                                         if (auto it = response.find("hash"); it != response.end())
                                             reply.hash = std::string(it->value());
                                         reply.location = std::string(response[http::field::location]);
                                         reply.received = true;
                                     });
                             });
                         });
    io.run();
    return reply;
}

inline Reply Post(std::uint16_t port, const std::string& path, const std::string& body,
                  const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    return Send(port, boost::beast::http::verb::post, "/" + path, body, headers);
}

// ---- Signing as the game signs, verifying as the game verifies ----

inline std::string NextSalt() {
    static std::mt19937 random(12345);
    return HashStringHelper::GetSalt([](std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi - 1)(random);
    });
}

// The game's request: a fresh salt in the record, the record's JSON as the body, and the hash
// header over prefix + salt + user id + body.
template <class Record>
Reply PostSigned(std::uint16_t port, const std::string& path, Record record, const std::string& userId = "",
                 const std::vector<std::pair<std::string, std::string>>& extraHeaders = {}) {
    record.salt = NextSalt();
    const std::string body = engine::json::ToJson(record);
    auto headers = extraHeaders;
    headers.emplace_back("hash", HashStringHelper(kHashPrefix).GetSha256Hash(body, record.salt + userId));
    return Post(port, path, body, headers);
}

// The game's answer handling: status 200, parse as the answer record, and a signature check with
// the record's salt and the game's user id; a failed check turns `success` off.
template <class Answer>
Answer Verified(const Reply& reply, const std::string& userId = "") {
    if (!reply.received || reply.status != 200) return Answer();
    auto parsed = engine::json::FromJson<Answer>(reply.body);
    if (!parsed) return Answer();
    Answer answer = std::move(parsed.value());
    if (reply.hash.empty() ||
        !HashStringHelper(kHashPrefix).VerifySha256Hash(reply.body, answer.salt + userId, reply.hash)) {
        answer.success = false;
    }
    return answer;
}

// ---- A server over a chosen store ----

// PostgresRedis: the PostgreSQL store with the boards on Redis (rank_index "redis"), as the nodes
// of a deployment of several run.
enum class StoreKind { Sqlite, Postgres, PostgresRedis };

inline std::string StoreName(const testing::TestParamInfo<StoreKind>& info) {
    switch (info.param) {
        case StoreKind::Sqlite:
            return "Sqlite";
        case StoreKind::Postgres:
            return "Postgres";
        default:
            return "PostgresRedis";
    }
}

// One redis-server for the whole test program (started on first use); each server under test
// keeps its boards under a key prefix of its own.
inline RedisInstance* SharedRedis() {
    static std::unique_ptr<RedisInstance> redis = [] {
        if (!RedisInstance::Installed()) return std::unique_ptr<RedisInstance>();
        auto started = std::make_unique<RedisInstance>();
        return started->error().empty() ? std::move(started) : std::unique_ptr<RedisInstance>();
    }();
    return redis.get();
}

inline server::Settings BaseSettings() {
    server::Settings s;
    s.listen_address = "127.0.0.1";
    s.listen_port = 0;
    s.io_threads = 2;
    s.worker_threads = 2;
    s.hash_prefix = kHashPrefix;
    s.admin_key = kAdminKey;
    s.token_secret = "test-token-secret-0123456789";
    s.password_iterations = 1000;  // the slow hash, made quick for tests
    s.rate_limit_per_second = 0;
    // Every test request comes from one address; the tests of the limits per address set them.
    s.register_per_minute = 0;
    s.friend_ids_per_second = 0;
    s.support_tickets_per_minute = 0;
    s.support_bytes_per_day = 0;
    s.access_log = false;
    s.max_body_bytes = 16 * 1024;
    s.max_admin_body_bytes = 1024 * 1024;
    s.shutdown_grace_ms = 2000;
    return s;
}

// Starts a server over a fresh database of the given kind; `configure` may change settings.
class TestServer {
public:
    explicit TestServer(StoreKind kind, const std::function<void(server::Settings&)>& configure = {})
        : dir_("orbit-server-test") {
        settings_ = BaseSettings();
        if (kind == StoreKind::Sqlite) {
            settings_.database_url = "sqlite:" + dir_.str() + "/server.db";
        } else {
            auto* cluster = PostgresCluster::Get();
            if (cluster) settings_.database_url = cluster->NewDatabase();
        }
        if (kind == StoreKind::PostgresRedis) {
            static int servers = 0;
            settings_.rank_index = "redis";
            if (auto* redis = SharedRedis()) settings_.redis_address = redis->address();
            settings_.redis_key_prefix = "server" + std::to_string(++servers);
        }
        if (configure) configure(settings_);
        Restart();
    }

    void Restart() {
        server_.reset();
        server_ = std::make_unique<server::Server>(settings_);
        server_->Start();
    }
    void Stop() { server_.reset(); }

    std::uint16_t port() const { return server_->Port(); }
    server::Server& app() { return *server_; }
    server::Store& store() { return server_->GetStore(); }
    server::Settings& settings() { return settings_; }
    const testing_support::TempDir& dir() const { return dir_; }

    // A player put straight into the store and the boards, as a seed would.
    server::Account AddPlayer(const std::string& nickname, const std::string& country, std::int32_t trophy) {
        server::Account account;
        account.id = "p" + std::to_string(++players_) + "-" +
                     nickname.substr(0, std::min<std::size_t>(4, nickname.size()));
        account.passwordHash = "!";
        account.nickname = nickname;
        account.country = country;
        account.trophy = trophy;
        account = store().CreateAccount(account);
        server_->GetBoards().Put(account.seq, {account.id, nickname, country, trophy, true});
        return account;
    }

private:
    testing_support::TempDir dir_;
    server::Settings settings_;
    std::unique_ptr<server::Server> server_;
    int players_ = 0;
};

}  // namespace server_test
