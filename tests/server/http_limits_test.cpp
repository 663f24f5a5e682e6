// The HTTP core's limits: header size, idle keep-alive, connection cap, rate limit, bad framing.
#include <gtest/gtest.h>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "protocol/LeaderboardDTO.h"
#include "server/http/HttpServer.h"
#include "server/http/Metrics.h"
#include "tests/server/ServerTestKit.h"

using namespace protocol;

namespace {

using namespace server_test;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Sends raw bytes and reads whatever comes back until the server closes or `wait` passes.
std::string Exchange(std::uint16_t port, const std::string& bytes, std::chrono::milliseconds wait,
                     bool* closed = nullptr) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    asio::write(socket, asio::buffer(bytes));
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    socket.non_blocking(true);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        boost::system::error_code ec;
        const std::size_t n = socket.read_some(asio::buffer(buffer), ec);
        if (ec == asio::error::would_block) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (ec) {
            if (closed) *closed = true;
            break;
        }
        received.append(buffer, n);
    }
    return received;
}

TEST(HttpLimits, OversizeHeadersAndBrokenFramingAreRefused) {
    TestServer server(StoreKind::Sqlite);
    const std::string huge =
        "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n";
    EXPECT_NE(Exchange(server.port(), huge, std::chrono::milliseconds(2000)).find("HTTP/1.1 431"),
              std::string::npos);
    EXPECT_NE(Exchange(server.port(), "BLAH\r\n\r\n", std::chrono::milliseconds(2000)).find("HTTP/1.1 400"),
              std::string::npos);
    // A declared length over the limit is refused before any of the body is read.
    const std::string declared =
        "POST /getLeaderboard HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n";
    EXPECT_NE(Exchange(server.port(), declared, std::chrono::milliseconds(2000)).find("HTTP/1.1 413"),
              std::string::npos);
}

TEST(HttpLimits, IdleKeepAliveConnectionsAreClosed) {
    TestServer server(StoreKind::Sqlite, [](server::Settings& s) { s.idle_timeout_ms = 200; });
    bool closed = false;
    const auto started = std::chrono::steady_clock::now();
    const std::string reply = Exchange(server.port(), "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n",
                                       std::chrono::milliseconds(3000), &closed);
    EXPECT_NE(reply.find("HTTP/1.1 200"), std::string::npos);
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
}

TEST(HttpLimits, ConnectionsOverTheCapAreClosedAtOnce) {
    TestServer server(StoreKind::Sqlite, [](server::Settings& s) { s.max_connections = 2; });
    asio::io_context io;
    std::vector<tcp::socket> held;
    for (int i = 0; i < 2; ++i) {
        held.emplace_back(io);
        held.back().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    bool closed = false;
    const std::string reply = Exchange(server.port(), "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n",
                                       std::chrono::milliseconds(1000), &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(reply.find("200"), std::string::npos);
    held.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Send(server.port(), boost::beast::http::verb::get, "/healthz", "").status, 200u);
}

TEST(HttpLimits, EachClientIsRateLimited) {
    TestServer server(StoreKind::Sqlite, [](server::Settings& s) {
        s.rate_limit_per_second = 1;
        s.rate_limit_burst = 3;
    });
    std::vector<unsigned> statuses;
    for (int i = 0; i < 5; ++i)
        statuses.push_back(Send(server.port(), boost::beast::http::verb::get, "/healthz", "").status);
    EXPECT_EQ(statuses, (std::vector<unsigned>{200, 200, 200, 429, 429}));
    auto reply = Send(server.port(), boost::beast::http::verb::get, "/healthz", "");
    EXPECT_NE(reply.body.find("\"success\":false"), std::string::npos);
}

TEST(HttpLimits, StopFinishesAndThenRefusesConnections) {
    TestServer server(StoreKind::Sqlite);
    const auto port = server.port();
    EXPECT_EQ(Send(port, boost::beast::http::verb::get, "/healthz", "").status, 200u);
    // An idle keep-alive connection must not hold the stop up.
    asio::io_context io;
    tcp::socket idle(io);
    idle.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    const auto started = std::chrono::steady_clock::now();
    server.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    EXPECT_FALSE(Send(port, boost::beast::http::verb::get, "/healthz", "").received);
}

}  // namespace

namespace {

// Answers every request on the thread that reads it and notes which thread that was.
class ThreadRecordingHandler : public server::HttpHandler {
public:
    std::size_t BodyLimit(std::string_view) const override { return 1024; }
    std::string RouteLabel(std::string_view) const override { return "/healthz"; }
    void Handle(server::HttpRequest&&, const std::string&, server::Respond respond) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++servedBy_[std::this_thread::get_id()];
        }
        server::HttpResponse response;
        response.body = "{\"success\":true}";
        respond(std::move(response));
    }
    std::map<std::thread::id, int> servedBy() {
        std::lock_guard<std::mutex> lock(mutex_);
        return servedBy_;
    }

private:
    std::mutex mutex_;
    std::map<std::thread::id, int> servedBy_;
};

TEST(HttpLimits, ConnectionsOnEveryIoThreadAreServed) {
    server::Settings settings = BaseSettings();
    settings.io_threads = 4;
    ThreadRecordingHandler handler;
    server::Metrics metrics;
    server::HttpServer http(settings, handler, metrics);
    http.Start();
    // Connections are dealt to the threads in turn: open more than there are threads, all at once.
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    for (int i = 0; i < 12; ++i) {
        clients.emplace_back([&] {
            if (Send(http.Port(), boost::beast::http::verb::get, "/healthz", "").status == 200) ++answered;
        });
    }
    for (auto& c : clients) c.join();
    http.Shutdown();
    EXPECT_EQ(answered, 12);
    const auto servedBy = handler.servedBy();
    EXPECT_EQ(servedBy.size(), 4u) << "every I/O thread served connections";
    EXPECT_EQ(servedBy.count(std::this_thread::get_id()), 0u) << "none was served on the caller's thread";
    for (const auto& [thread, count] : servedBy) EXPECT_EQ(count, 3) << "12 connections dealt to 4 threads";
}

}  // namespace

namespace {

TEST(HttpLimits, TlsWhenACertificateIsConfigured) {
    if (std::system("command -v openssl >/dev/null && command -v curl >/dev/null") != 0) {
        GTEST_SKIP() << "openssl or curl is missing";
    }
    testing_support::TempDir dir("orbit-tls");
    const std::string cert = dir.str() + "/cert.pem", key = dir.str() + "/key.pem";
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + "' -out '" + cert +
                           "' -days 1 -subj /CN=127.0.0.1 >/dev/null 2>&1")
                              .c_str()),
              0);
    TestServer server(StoreKind::Sqlite, [&](server::Settings& s) {
        s.tls_cert_file = cert;
        s.tls_key_file = key;
    });
    const std::string out = dir.str() + "/out.txt";
    const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/healthz";
    ASSERT_EQ(
        std::system(("curl -s --max-time 10 --cacert '" + cert + "' '" + url + "' >'" + out + "'").c_str()),
        0);
    std::ifstream in(out);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(body.find("\"status\":\"ok\""), std::string::npos) << body;
    // Plain HTTP on the TLS port gets nothing useful.
    EXPECT_NE(Send(server.port(), boost::beast::http::verb::get, "/healthz", "").status, 200u);
}

}  // namespace
