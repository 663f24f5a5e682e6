#pragma once
// A tiny HTTP/1.1 server on an ephemeral loopback port for client tests: every request is
// recorded and answered by a handler the test controls (status, headers, body, a delay, or a
// connection dropped without an answer). Each connection has its own thread, so a slow answer
// never holds up another; keep-alive is honoured. The handler runs on those threads.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

struct ReceivedRequest {
    std::string method;
    std::string target;  // "/getMainPage"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // First value, name compared without regard to letter case.
    std::optional<std::string> Header(std::string_view name) const;
    int HeaderCount(std::string_view name) const;
};

struct CannedResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds delay{0};  // wait this long before answering
    bool dropConnection = false;         // close the socket instead of answering
};

class TestHttpServer {
public:
    using Handler = std::function<CannedResponse(const ReceivedRequest&)>;

    // Listens on 127.0.0.1 at a port the system picks; answers 200 with an empty body by default.
    explicit TestHttpServer(Handler handler = {});
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/", ending with a slash like the game's backend base URL.
    std::string BaseUrl() const;
    void SetHandler(Handler handler);

    std::vector<ReceivedRequest> Requests() const;
    // The most connections that were open at the same time.
    std::size_t MostOpenConnections() const;
    std::size_t RequestCount() const;
    // Waits (in real time) until at least `count` requests have arrived.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

    // Closes the listener and every open connection: the port then refuses connections.
    void Stop();

private:
    void AcceptLoop();
    void Serve(int fd);
    bool SleepUnlessStopped(std::chrono::milliseconds delay);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Handler handler_;
    std::vector<ReceivedRequest> requests_;
    std::vector<int> openSockets_;
    std::size_t mostOpen_ = 0;
    std::vector<std::thread> connectionThreads_;
};

}  // namespace testing_support
