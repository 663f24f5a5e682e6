// The HTTP core's limits: header size, idle keep-alive, connection cap, rate limit, bad framing.
#include <gtest/gtest.h>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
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
namespace http = boost::beast::http;

// Sends raw bytes and reads whatever comes back until the server closes or `wait` passes.
std::string Exchange(std::uint16_t port, const std::string& bytes, std::chrono::milliseconds wait,
                     bool* closed = nullptr) {
    // The client connects with a blocking call and only later switches to non-blocking reads, so a
    // connect or write that fails throws and ends the test, while a read that finds nothing is
    // part of the normal loop.
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    asio::write(socket, asio::buffer(bytes));
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // A blocking read on a connection the server keeps alive would never get back to the deadline
    // check. With this set, an empty socket gives would_block and the loop stays in charge of the
    // time. A reply without a close therefore costs the caller the whole `wait`, which is why many
    // requests below say "Connection: close".
    socket.non_blocking(true);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        boost::system::error_code ec;
        const std::size_t n = socket.read_some(asio::buffer(buffer), ec);
        if (ec == asio::error::would_block) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // Anything but would_block, end of stream and reset alike, counts as closed. On a timeout
        // `closed` is not written at all, so callers set it to false beforehand. Bytes that came
        // before the close are still returned.
        if (ec) {
            if (closed) *closed = true;
            break;
        }
        received.append(buffer, n);
    }
    return received;
}

// Each request is malformed or too large in one way only, so the status shows which check
// answered: 431 for about 20,000 header bytes, 400 for a line that is no request line, 413 for the
// declared length.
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

// Writes `head`, then `trickle` one byte at a time `every` apart, and says whether the server
// closed the connection before all of it was sent.
bool ClosedWhileTrickling(std::uint16_t port, const std::string& head, const std::string& trickle,
                          std::chrono::milliseconds every) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    asio::write(socket, asio::buffer(head));
    // Set after the head has gone out, so that the read in the loop can look for a close without
    // waiting for one.
    socket.non_blocking(true);
    char buffer[4096];
    for (char c : trickle) {
        // The pause sets how long the whole takes: 40 bytes at 100 ms apart need 4 seconds, far
        // past the 300 ms deadlines of the test that uses this.
        std::this_thread::sleep_for(every);
        boost::system::error_code ec;
        // The read is there for its error code: a close by the server shows up as end of stream or
        // a reset. Any answer bytes are thrown away, and would_block just means the connection is
        // still open.
        socket.read_some(asio::buffer(buffer), ec);
        if (ec && ec != asio::error::would_block) return true;
        // A close can also surface here first, as a failed write, so both calls are checked before
        // the next byte.
        asio::write(socket, asio::buffer(&c, 1), ec);
        if (ec) return true;
    }
    return false;
}

// Both deadlines are 300 ms. The first part shows that they restart with each request, the second
// that single bytes arriving in between do not push them back.
TEST(HttpLimits, EachRequestMovesTheDeadlineAndSlowClientsAreCutOff) {
    TestServer server(StoreKind::Sqlite, [](server::Settings& s) {
        s.idle_timeout_ms = 300;
        s.request_timeout_ms = 300;
    });
    // A keep-alive connection busy well past the first deadlines stays open: every request moves
    // its deadline on.
    {
        asio::io_context io;
        tcp::socket socket(io);
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
        const std::string health = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
        int answered = 0;
        // Twelve rounds of at least 120 ms take 1.44 seconds, more than four times the deadline,
        // while each single gap stays well below it. A deadline counted from the connect would end
        // the loop after two or three answers.
        for (int i = 0; i < 12; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
            boost::system::error_code ec;
            asio::write(socket, asio::buffer(health), ec);
            if (ec) break;
            // A Beast parser holds one message, so each answer needs a new one.
            http::response_parser<http::string_body> parser;
            boost::beast::flat_buffer buffer;
            http::read(socket, buffer, parser, ec);
            if (ec || parser.get().result_int() != 200) break;
            ++answered;
        }
        EXPECT_EQ(answered, 12);
    }
    // A header or a body that comes a byte at a time is cut off at its deadline, long before it
    // would be complete.
    EXPECT_TRUE(ClosedWhileTrickling(server.port(), "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Slow: ",
                                     std::string(40, 'a'), std::chrono::milliseconds(100)));
    EXPECT_TRUE(ClosedWhileTrickling(server.port(),
                                     "POST /getLeaderboard HTTP/1.1\r\nHost: x\r\nContent-Length: 40\r\n\r\n",
                                     std::string(40, ' '), std::chrono::milliseconds(100)));
}

// The client sends one request without asking for a close, then only listens, so the close that
// Exchange reports has to come from the server's 200 ms idle limit.
TEST(HttpLimits, IdleKeepAliveConnectionsAreClosed) {
    TestServer server(StoreKind::Sqlite, [](server::Settings& s) { s.idle_timeout_ms = 200; });
    bool closed = false;
    const auto started = std::chrono::steady_clock::now();
    const std::string reply = Exchange(server.port(), "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n",
                                       std::chrono::milliseconds(3000), &closed);
    EXPECT_NE(reply.find("HTTP/1.1 200"), std::string::npos);
    EXPECT_TRUE(closed);
    // The bound lies under the 3000 ms that Exchange would wait, and leaves a slow machine over
    // two seconds beyond the idle limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
}

// Two silent connections fill the cap, a third is turned away without an answer, and dropping the
// two makes room again.
TEST(HttpLimits, ConnectionsOverTheCapAreClosedAtOnce) {
    TestServer server(StoreKind::Sqlite, [](server::Settings& s) {
        s.max_connections = 2;
        // With no slots set aside for operators, the health check below competes for the same two
        // slots. Otherwise it could be served over the cap, as the test with idle sockets from one
        // address shows.
        s.operator_connections = 0;
    });
    asio::io_context io;
    std::vector<tcp::socket> held;
    for (int i = 0; i < 2; ++i) {
        held.emplace_back(io);
        held.back().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
    }
    // A connect returns as soon as the kernel has finished the handshake, which can be before the
    // server has accepted and counted the connection. Without the pause the third client might get
    // in ahead of one of the two.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    bool closed = false;
    const std::string reply = Exchange(server.port(), "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n",
                                       std::chrono::milliseconds(1000), &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(reply.find("200"), std::string::npos);
    held.clear();
    // The server has to notice the closed sockets before their slots are free for the next
    // request.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Send(server.port(), boost::beast::http::verb::get, "/healthz", "").status, 200u);
}

// The burst of 3 lets the first three requests through at once, and the fourth and fifth get 429.
// This relies on the five being sent quickly: at one request per second, a long pause between them
// would earn another 200.
TEST(HttpLimits, EachClientIsRateLimited) {
    TestServer server(StoreKind::Sqlite, [](server::Settings& s) {
        s.rate_limit_per_second = 1;
        s.rate_limit_burst = 3;
    });
    std::vector<unsigned> statuses;
    for (int i = 0; i < 5; ++i)
        statuses.push_back(Send(server.port(), boost::beast::http::verb::get, "/healthz", "").status);
    EXPECT_EQ(statuses, (std::vector<unsigned>{200, 200, 200, 429, 429}));
    // A sixth request looks at the body of a refusal, which has to be the JSON failure answer that
    // clients can parse and not just a bare status.
    auto reply = Send(server.port(), boost::beast::http::verb::get, "/healthz", "");
    EXPECT_NE(reply.body.find("\"success\":false"), std::string::npos);
}

// Stop has to return promptly with a silent connection still open, and afterwards the port must
// give no answer.
TEST(HttpLimits, StopFinishesAndThenRefusesConnections) {
    TestServer server(StoreKind::Sqlite);
    // Taken before the stop, because the last check still needs the port when the server is no
    // longer running.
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
    // Calling `respond` before returning keeps the whole request on the thread that read it, so
    // the id noted here is that of the I/O thread that owns the connection.
    void Handle(server::HttpRequest&&, const std::string&, server::Respond respond) override {
        {
            // Several I/O threads come through here at the same time. The lock covers the map
            // alone and is released before `respond`, so sending an answer never holds up another
            // thread's count.
            std::lock_guard<std::mutex> lock(mutex_);
            ++servedBy_[std::this_thread::get_id()];
        }
        server::HttpResponse response;
        response.body = "{\"success\":true}";
        respond(std::move(response));
    }
    // Hands out a copy made under the lock, so the caller can go through it without holding the
    // mutex.
    std::map<std::thread::id, int> servedBy() {
        std::lock_guard<std::mutex> lock(mutex_);
        return servedBy_;
    }

private:
    std::mutex mutex_;
    std::map<std::thread::id, int> servedBy_;
};

// Checks the dealing of connections by counting, per thread, the requests that the handler saw.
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
        // Each client has its own thread, so that the twelve requests overlap instead of following
        // one another.
        clients.emplace_back([&] {
            if (Send(http.Port(), boost::beast::http::verb::get, "/healthz", "").status == 200) ++answered;
        });
    }
    for (auto& c : clients) c.join();
    // Shut down before the counts are read, so they are final.
    http.Shutdown();
    EXPECT_EQ(answered, 12);
    const auto servedBy = handler.servedBy();
    EXPECT_EQ(servedBy.size(), 4u) << "every I/O thread served connections";
    EXPECT_EQ(servedBy.count(std::this_thread::get_id()), 0u) << "none was served on the caller's thread";
    // The exact count holds because connections are dealt in turn and not by load: 12 over 4
    // threads makes 3 each. A changed number of clients or threads needs this number changed too.
    for (const auto& [thread, count] : servedBy) EXPECT_EQ(count, 3) << "12 connections dealt to 4 threads";
}

}  // namespace

namespace {

// Runs a real handshake with curl as the client, against a certificate made on the spot.
TEST(HttpLimits, TlsWhenACertificateIsConfigured) {
    if (std::system("command -v openssl >/dev/null && command -v curl >/dev/null") != 0) {
        GTEST_SKIP() << "openssl or curl is missing";
    }
    // Declared before the server, so it is destroyed after it and the certificate files exist for
    // as long as the server runs.
    testing_support::TempDir dir("orbit-tls");
    const std::string cert = dir.str() + "/cert.pem", key = dir.str() + "/key.pem";
    // The certificate is self-signed, so the same file can serve curl as its authority below.
    // -nodes leaves the key without a passphrase, since nobody is there to type one, and the name
    // is the host used in the URL.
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
    // Exit code 0 means that curl accepted the certificate and finished the transfer. It does not
    // speak for the HTTP status, since curl also exits with 0 on an error answer; that is why the
    // body is checked next.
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

namespace {

// Status lines in the order they came, and what followed the first answer's headers.
std::vector<std::string> StatusLines(const std::string& replies) {
    std::vector<std::string> lines;
    for (std::size_t at = replies.find("HTTP/1.1 "); at != std::string::npos;
         at = replies.find("HTTP/1.1 ", at + 1)) {
        // Twelve characters are the version, a space and the three digits, as in "HTTP/1.1 200".
        lines.push_back(replies.substr(at, 12));
    }
    return lines;
}

// Both requests go out in one write on one connection. A body sent after the HEAD answer would sit
// where the client expects the next status line, and only a second answer on the same connection
// brings that to light.
TEST(HttpConformance, HeadAnswersCarryNoBodySoTheNextAnswerStaysIntact) {
    TestServer server(StoreKind::Sqlite);
    const std::string replies = Exchange(server.port(),
                                         "HEAD /healthz HTTP/1.1\r\nHost: x\r\n\r\n"
                                         "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                                         std::chrono::milliseconds(2000));
    EXPECT_EQ(StatusLines(replies), (std::vector<std::string>{"HTTP/1.1 200", "HTTP/1.1 200"})) << replies;
    const std::size_t headEnd = replies.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    // Skips the four characters of the blank line: what follows at once has to be the start of the
    // GET answer.
    EXPECT_EQ(replies.compare(headEnd + 4, 9, "HTTP/1.1 "), 0) << "a body after the HEAD answer: " << replies;
    // The HEAD answer still says how long the GET answer is.
    EXPECT_NE(replies.substr(0, headEnd).find("Content-Length: "), std::string::npos);
    EXPECT_EQ(replies.substr(0, headEnd).find("Content-Length: 0\r\n"), std::string::npos);
}

// An answer whose body is partly text kept elsewhere (a board window's rows) goes out whole, with
// the length of the whole; as a HEAD answer, with that length and none of the text.
class PiecesHandler : public server::HttpHandler {
public:
    std::size_t BodyLimit(std::string_view) const override { return 1024; }
    std::string RouteLabel(std::string_view) const override { return "other"; }
    // The offsets count characters of `body` as it stands, without the text put in before them.
    // `{"a":` is 5 long and `{"a":,"b":` is 10, so the sevens land after the first colon and `[]`
    // after the second.
    void Handle(server::HttpRequest&&, const std::string&, server::Respond respond) override {
        server::HttpResponse response;
        response.body = R"({"a":,"b":,"c":1})";
        response.pieces.push_back({5, rows_});
        response.pieces.push_back({10, std::make_shared<const std::string>("[]")});
        respond(std::move(response));
    }

private:
    // One string kept for the handler's lifetime and shared by every answer. The shared_ptr in the
    // response keeps the text alive while it is being sent.
    std::shared_ptr<const std::string> rows_ = std::make_shared<const std::string>(std::string(5000, '7'));
};

// A GET, a HEAD and a GET go down one connection, so a wrong length or a stray byte in one answer
// would also upset the reading of the next.
TEST(HttpConformance, BodyPiecesGoOutInPlaceOnKeepAliveConnections) {
    PiecesHandler handler;
    server::Metrics metrics;
    server::HttpServer http(BaseSettings(), handler, metrics);
    http.Start();
    const std::string replies = Exchange(http.Port(),
                                         "GET /x HTTP/1.1\r\nHost: x\r\n\r\n"
                                         "HEAD /x HTTP/1.1\r\nHost: x\r\n\r\n"
                                         "GET /x HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                                         std::chrono::milliseconds(2000));
    http.Shutdown();
    // The text is 17 characters of frame, 5000 sevens and 2 for the empty list, so all three
    // answers, HEAD included, have to say Content-Length 5019.
    const std::string body = R"({"a":)" + std::string(5000, '7') + R"(,"b":[],"c":1})";
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    std::vector<std::string> bodies;
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t headEnd = replies.find("\r\n\r\n", at);
        ASSERT_NE(headEnd, std::string::npos) << replies;
        // The two extra characters take in the line break of the last header, so `length`, which
        // ends in one, is found wherever the header stands.
        EXPECT_NE(replies.substr(at, headEnd + 2 - at).find(length), std::string::npos) << "answer " << i;
        at = headEnd + 4;
        // The middle answer is the HEAD one: its header gives the full length, yet the next answer
        // starts right after its blank line.
        const std::size_t size = i == 1 ? 0 : body.size();
        bodies.push_back(replies.substr(at, size));
        at += size;
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{body, "", body}));
    // Nothing may be left over after the third body.
    EXPECT_EQ(at, replies.size());
}

// An answer far larger than the socket takes at once, to a client that starts reading late.
class LargeAnswerHandler : public server::HttpHandler {
public:
    std::size_t BodyLimit(std::string_view) const override { return 1024; }
    std::string RouteLabel(std::string_view) const override { return "other"; }
    // The piece goes in at offset 1, between the two brackets, so the answer has a short start,
    // six million characters from elsewhere and a short end, and all three must arrive in order.
    void Handle(server::HttpRequest&&, const std::string&, server::Respond respond) override {
        server::HttpResponse response;
        response.body = "<>";
        response.pieces.push_back({1, rows_});
        respond(std::move(response));
    }
    // Static, so that the test can build the same text to compare with. The letters repeat every
    // 26 characters, but each run of 4093 moves them on by one: index 4093 gives 'a' where plain
    // repetition would give 'z'. Chunks that were swapped or sent twice thus show up even when
    // they are a multiple of 26 long.
    static std::string Rows() {
        std::string rows(6'000'000, ' ');
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
        return rows;
    }

private:
    std::shared_ptr<const std::string> rows_ = std::make_shared<const std::string>(Rows());
};

TEST(HttpConformance, AnswersLargerThanTheSocketTakesGoOutWholeAndInOrder) {
    LargeAnswerHandler handler;
    server::Metrics metrics;
    server::HttpServer http(BaseSettings(), handler, metrics);
    http.Start();
    asio::io_context io;
    tcp::socket socket(io);
    // Opened by hand because the buffer size has to be set before the connect. A small receive
    // buffer lets the server's send fill up early, so the answer has to go out in many parts.
    socket.open(tcp::v4());
    socket.set_option(asio::socket_base::receive_buffer_size(16 * 1024));
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), http.Port()));
    const std::string expected = "<" + LargeAnswerHandler::Rows() + ">";
    // The second round uses the same connection, which shows that the first long answer left it in
    // order.
    for (int i = 0; i < 2; ++i) {
        asio::write(socket, asio::buffer(std::string("GET /x HTTP/1.1\r\nHost: x\r\n\r\n")));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the server's send fills up
        http::response_parser<http::string_body> parser;
        // Exactly the expected size: a longer body makes the read fail instead of being taken in.
        parser.body_limit(expected.size());
        boost::beast::flat_buffer buffer;
        boost::system::error_code ec;
        http::read(socket, buffer, parser, ec);
        ASSERT_FALSE(ec) << ec.message();
        EXPECT_EQ(parser.get().result_int(), 200u);
        // EXPECT_TRUE instead of EXPECT_EQ, since a mismatch would otherwise print both texts of
        // six million characters.
        EXPECT_TRUE(parser.get().body() == expected) << "answer " << i << " differs";
    }
    http.Shutdown();
}

// The I/O threads follow the cores the process may use (taskset, a container's CPU set): a thread
// with a narrower affinity counts only its own cores.
TEST(HttpLimits, UsableCoresFollowTheAffinity) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(server::UsableCores(), CPU_COUNT(&all));
    std::vector<int> cpus;
    // Takes up to two cores out of the allowed set and not simply 0 and 1, which a container may
    // not have. With a single usable core the loop below runs once.
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu) {
        if (CPU_ISSET(cpu, &all)) cpus.push_back(cpu);
    }
    for (std::size_t wanted = 1; wanted <= cpus.size(); ++wanted) {
        int counted = 0;
        // Affinity belongs to a thread, and 0 means the calling one. Narrowing it on a short-lived
        // thread leaves the test's own thread, and the tests after it, with all their cores.
        std::thread([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (std::size_t i = 0; i < wanted; ++i) CPU_SET(cpus[i], &some);
            // If the affinity cannot be set, `counted` stays 0 and the check after the join fails.
            if (sched_setaffinity(0, sizeof some, &some) == 0) counted = server::UsableCores();
        }).join();
        EXPECT_EQ(counted, static_cast<int>(wanted));
    }
}

// Sends one request per case, each on its own connection, and compares only the status line.
TEST(HttpConformance, HostHeadersAndMethodsAreChecked) {
    TestServer server(StoreKind::Sqlite);
    struct Case {
        const char* request;
        const char* status;
    };
    // HTTP/1.1 needs exactly one Host header, so none and two both give 400, while HTTP/1.0 may
    // leave it out. The rest pairs routes with methods: /healthz and /metrics refuse what changes
    // things, /remoteSettings takes GET and POST, and /getLeaderboard refuses GET.
    const Case cases[] = {
        {"GET /healthz HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},
        {"GET /healthz HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", "HTTP/1.1 400"},
        {"GET /healthz HTTP/1.0\r\n\r\n", "HTTP/1.1 200"},
        {"GET /healthz HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 200"},
        {"DELETE /healthz HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 405"},
        {"POST /healthz HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405"},
        {"PUT /metrics HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405"},
        {"HEAD /metrics HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 200"},
        {"DELETE /remoteSettings HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 405"},
        {"PATCH /remoteSettings HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405"},
        {"GET /remoteSettings HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 200"},
        {"POST /remoteSettings HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 200"},
        {"GET /getLeaderboard HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 405"},
    };
    for (const auto& c : cases) {
        // Closed after the answer, so that the exchange ends with it.
        std::string request = c.request;
        // The first line break ends the request line, so the new header becomes the first one.
        // This also works for the cases without any header, where the blank line follows directly.
        request.insert(request.find("\r\n") + 2, "Connection: close\r\n");
        const std::string reply = Exchange(server.port(), request, std::chrono::milliseconds(2000));
        EXPECT_EQ(reply.substr(0, 12), c.status) << c.request;
    }
}

}  // namespace

namespace {

// Idle connections from `source` (any 127.x.y.z is this machine), held open until dropped.
std::vector<tcp::socket> Hold(asio::io_context& io, std::uint16_t port, const std::string& source,
                              int count) {
    std::vector<tcp::socket> held;
    for (int i = 0; i < count; ++i) {
        held.emplace_back(io);
        held.back().open(tcp::v4());
        // Binding to a chosen loopback address makes the server see a different client, and port 0
        // lets the system pick a free one. The socket has to be open before it can be bound.
        held.back().bind(tcp::endpoint(asio::ip::make_address(source), 0));
        // Success here only says that the kernel took the connection. The server may still close
        // it right away, which is what WaitUntilClosed looks for.
        held.back().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    }
    return held;
}

// Waits (up to ten seconds) until the server has closed at least `count` of `held`: the ones it
// refused, so that every connection of the batch has been dealt with.
void WaitUntilClosed(std::vector<tcp::socket>& held, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // Counted afresh each round, since every socket is looked at again and would otherwise be
        // counted twice.
        std::size_t closed = 0;
        for (auto& socket : held) {
            socket.non_blocking(true);
            char byte;
            boost::system::error_code ec;
            // Peeking takes nothing out of the stream, so the same socket can be tested round
            // after round. would_block means it is still held open.
            socket.receive(asio::buffer(&byte, 1), tcp::socket::message_peek, ec);
            if (ec && ec != asio::error::would_block) ++closed;
        }
        if (closed >= count) return;
        // Running out of time is not reported: the function just returns, and the caller's checks
        // then have to fail on their own.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The first status line of one request sent from `source`.
std::string StatusFrom(std::uint16_t port, const std::string& source, const std::string& request) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.open(tcp::v4());
    socket.bind(tcp::endpoint(asio::ip::make_address(source), 0));
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    asio::write(socket, asio::buffer(request));
    std::string received;
    char buffer[4096];
    boost::system::error_code ec;
    // Until the server closes (every request here says "Connection: close"), so that the
    // server is done with the connection when this returns.
    while (true) {
        const std::size_t n = socket.read_some(asio::buffer(buffer), ec);
        if (ec) break;
        received.append(buffer, n);
    }
    // The result looks like "HTTP/1.1 503", or is empty if the server closed without an answer.
    return received.substr(0, std::min<std::size_t>(12, received.size()));
}

// Of the 110 connections 10 are kept for operators, which leaves 100 ordinary ones, and one
// address may have 60 of these. The test fills them from two addresses and asks from others what
// still gets through.
TEST(HttpLimits, IdleSocketsFromOneAddressLeaveRoomForOthersAndForHealthChecks) {
    TestServer server(StoreKind::Sqlite, [](server::Settings& s) {
        s.max_connections = 110;
        s.operator_connections = 10;
        s.max_connections_per_address = 60;
    });
    const std::string health = "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    const std::string window =
        "POST /getLeaderboard HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 2\r\n\r\n{}";
    asio::io_context io;
    // One address tries to take every slot: it gets its share and a few probe slots.
    auto flood = Hold(io, server.port(), "127.0.0.1", 300);
    // Of 300 sockets, 60 fit the address's share and 4 more get probe slots, so 236 have to be
    // closed. Waiting for them makes sure the server has dealt with the whole flood before others
    // ask.
    WaitUntilClosed(flood, 300 - 60 - 4);
    EXPECT_EQ(StatusFrom(server.port(), "127.0.0.2", window), "HTTP/1.1 401")
        << "served: only the signature is missing";
    EXPECT_EQ(StatusFrom(server.port(), "127.0.0.2", health), "HTTP/1.1 200");

    // A second address takes the remaining ordinary slots: health checks still get through.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the connections above go
    // The flood holds 60 of the 100 ordinary slots, so this address gets the other 40 although its
    // own share would be 60. With 4 probe slots on top, 56 of its 100 sockets are closed. The two
    // addresses then hold 8 of the 10 operator slots, which leaves 2 for the probes below.
    auto more = Hold(io, server.port(), "127.0.0.3", 100);
    WaitUntilClosed(more, 100 - 40 - 4);
    EXPECT_EQ(StatusFrom(server.port(), "127.0.0.9", health), "HTTP/1.1 200");
    const std::string metrics = "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(StatusFrom(server.port(), "127.0.0.9", metrics), "HTTP/1.1 200");
    EXPECT_EQ(StatusFrom(server.port(), "127.0.0.9", window), "HTTP/1.1 503")
        << "a probe slot serves probes only";

    // Once the flood lets go, everyone is served again.
    flood.clear();
    more.clear();
    // Gives the server time to notice the dropped sockets and to free their slots, for the first
    // address as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(StatusFrom(server.port(), "127.0.0.1", window), "HTTP/1.1 401");
}

}  // namespace
