#pragma once
// A throw-away redis-server for the tests of the shared boards: on a free loopback port, in a
// temporary folder, with neither snapshots nor an append-only file, so that a kill and a start
// give exactly what a production Redis without persistence gives after a restart: nothing.
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace server_test {

inline constexpr const char* kRedisServer = "/usr/bin/redis-server";

// A loopback TCP port nobody listens on right now.
inline int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// One command through a fresh connection; the reply's text (or its number as text), empty on
// failure. For the tests' own look at Redis, not the server's path.
inline std::string RedisCommand(int port, const std::vector<std::string>& args) {
    timeval tv{1, 0};
    redisContext* c = redisConnectWithTimeout("127.0.0.1", port, tv);
    if (c == nullptr || c->err) {
        if (c) redisFree(c);
        return {};
    }
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.c_str());
        lengths.push_back(a.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(c, static_cast<int>(args.size()), argv.data(), lengths.data()));
    std::string text;
    if (reply != nullptr) {
        if (reply->type == REDIS_REPLY_INTEGER)
            text = std::to_string(reply->integer);
        else if (reply->str != nullptr)
            text = std::string(reply->str, reply->len);
        freeReplyObject(reply);
    }
    redisFree(c);
    return text;
}

class RedisInstance {
public:
    static bool Installed() { return access(kRedisServer, X_OK) == 0; }

    RedisInstance() : dir_("orbit-redis"), port_(FreeLoopbackPort()) { Start(); }
    ~RedisInstance() { Kill(); }

    // Starts it (again, empty) on the same port; true once it answers PING.
    bool Start() {
        std::vector<std::string> args = {"--port",
                                         std::to_string(port_),
                                         "--bind",
                                         "127.0.0.1",
                                         "--save",
                                         "",
                                         "--appendonly",
                                         "no",
                                         "--dir",
                                         dir_.str(),
                                         "--logfile",
                                         dir_.str() + "/log",
                                         "--protected-mode",
                                         "no"};
        std::string launcher = kRedisServer;
        // Taken down with the test program if it crashes.
        if (access("/usr/bin/setpriv", X_OK) == 0) {
            args.insert(args.begin(), {"--pdeathsig", "KILL", kRedisServer});
            launcher = "/usr/bin/setpriv";
        }
        child_ = testing_support::ChildProcess::Start(launcher, args, error_);
        if (!child_) return false;
        for (int i = 0; i < 500; ++i) {
            if (RedisCommand(port_, {"PING"}) == "PONG") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        error_ = "redis-server did not answer PING (see " + dir_.str() + "/log)";
        return false;
    }

    // SIGKILL: everything it held is gone.
    void Kill() {
        if (!child_) return;
        child_->Signal(SIGKILL);
        child_->Wait();
        child_.reset();
    }

    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::string& error() const { return error_; }
    std::string Command(const std::vector<std::string>& args) const { return RedisCommand(port_, args); }

private:
    testing_support::TempDir dir_;
    int port_;
    std::string error_;
    std::unique_ptr<testing_support::ChildProcess> child_;
};

// Skips when redis-server is not installed; fails when it is but does not start.
#define ORBIT_REQUIRE_REDIS(redis)                                                                      \
    if (!::server_test::RedisInstance::Installed())                                                     \
        GTEST_SKIP() << "redis-server is absent (/usr/bin/redis-server, Debian package redis-server); " \
                        "the shared Redis boards are not tested";                                       \
    ::server_test::RedisInstance redis;                                                                 \
    ASSERT_TRUE(redis.error().empty()) << redis.error()

}  // namespace server_test
