/*
 * Accepts loopback connections on one thread and serves each on a thread of its own, which parses
 * requests, records them and writes back what the handler returns. The request list, the handler,
 * the open sockets and the connection threads are shared under one mutex. The condition variable
 * signals both a new request and the stop, so waiters recheck their own condition after waking.
 * Stopping sets a flag, shuts the sockets down to wake blocked threads, and then joins them all.
 */
#include "tests/support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Strips spaces and tabs at both ends only: " a b\t" gives "a b", and blank text gives an empty
// string.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

const char* ReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// send may take only part of the data, so the rest is tried again. MSG_NOSIGNAL turns a client
// that has gone away into a false return instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::optional<std::string> ReceivedRequest::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (EqualsIgnoreCase(n, name)) return v;
    return std::nullopt;
}

int ReceivedRequest::HeaderCount(std::string_view name) const {
    return static_cast<int>(std::count_if(headers.begin(), headers.end(),
                                          [&](const auto& h) { return EqualsIgnoreCase(h.first, name); }));
}

TestHttpServer::TestHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 512) != 0)
        throw std::runtime_error(std::string("bind/listen: ") + std::strerror(errno));
    // Port 0 above lets the system choose, so the real port has to be read back from the bound
    // socket.
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, when the socket already listens: clients can connect as soon as the
    // constructor returns, even before the thread first runs.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    Stop();
}

std::string TestHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void TestHttpServer::SetHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<ReceivedRequest> TestHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t TestHttpServer::MostOpenConnections() const {
    std::lock_guard lock(mutex_);
    return mostOpen_;
}

std::size_t TestHttpServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool TestHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void TestHttpServer::Stop() {
    // Only the first call does the work, so the destructor may follow an explicit Stop.
    if (stopping_.exchange(true)) return;
    shutdown(listener_, SHUT_RDWR);
    {
        // Shutdown wakes threads blocked in recv or send, but leaves closing each descriptor to
        // its own thread. Notifying under the mutex ensures that a delayed answer cannot miss the
        // stop between checking the flag and going to sleep.
        std::lock_guard lock(mutex_);
        for (int fd : openSockets_) shutdown(fd, SHUT_RDWR);
        changed_.notify_all();
    }
    // The accept thread must end before the listener is closed, since it still polls that
    // descriptor; after the join no new connection threads can appear.
    if (acceptThread_.joinable()) acceptThread_.join();
    close(listener_);
    std::vector<std::thread> threads;
    {
        // The threads are moved out and joined without the mutex, because each one needs it to
        // finish Serve.
        std::lock_guard lock(mutex_);
        threads.swap(connectionThreads_);
    }
    for (auto& t : threads) t.join();
}

void TestHttpServer::AcceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The timeout makes the loop look at the stop flag at least every 50 ms while no client
        // connects.
        if (poll(&p, 1, 50) <= 0) continue;
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        // Checked again under the mutex: a socket registered before the flag is set is shut down
        // by Stop, and one accepted later is closed here, so none is left open with a thread
        // waiting on it.
        if (stopping_) {
            close(fd);
            break;
        }
        openSockets_.push_back(fd);
        mostOpen_ = std::max(mostOpen_, openSockets_.size());
        connectionThreads_.emplace_back([this, fd] { Serve(fd); });
    }
}

bool TestHttpServer::SleepUnlessStopped(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    // True when the whole delay has passed, false as soon as the server stops; wake-ups for new
    // requests just resume the wait.
    return !changed_.wait_for(lock, delay, [&] { return stopping_.load(); });
}

void TestHttpServer::Serve(int fd) {
    std::string buffer;
    char chunk[16384];
    auto readMore = [&]() {
        for (;;) {
            const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            buffer.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
    };

    for (bool open = true; open && !stopping_;) {
        // The buffer outlives one request, so bytes of the next request that arrived early are
        // parsed without another recv.
        std::size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos)
            if (!readMore()) {
                open = false;
                break;
            }
        if (!open) break;

        ReceivedRequest request;
        std::string_view head(buffer.data(), headEnd);
        std::size_t lineEnd = head.find("\r\n");
        std::string_view requestLine = head.substr(0, lineEnd);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the method is "GET" and the target
        // is the 2 characters from 4, "/a".
        const auto space1 = requestLine.find(' ');
        const auto space2 = requestLine.find(' ', space1 + 1);
        request.method = std::string(requestLine.substr(0, space1));
        request.target = std::string(requestLine.substr(space1 + 1, space2 - space1 - 1));
        std::size_t contentLength = 0;
        while (lineEnd != std::string_view::npos && lineEnd < head.size()) {
            const std::size_t start = lineEnd + 2;
            // The last header has no line break after it inside head, so npos here means "take the
            // rest" and also ends the loop.
            lineEnd = head.find("\r\n", start);
            std::string_view line =
                head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
            const auto colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            request.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
            if (EqualsIgnoreCase(request.headers.back().first, "Content-Length"))
                contentLength = std::stoul(request.headers.back().second);
        }
        buffer.erase(0, headEnd + 4);
        while (buffer.size() < contentLength)
            if (!readMore()) {
                open = false;
                break;
            }
        if (!open) break;
        request.body = buffer.substr(0, contentLength);
        buffer.erase(0, contentLength);

        Handler handler;
        {
            // The request is recorded before it is answered, so a waiting test may see it while
            // the client still waits. The handler is copied and then called without the mutex, so
            // it may itself use the server's methods, and a slow one does not block other
            // connections.
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            handler = handler_;
            changed_.notify_all();
        }
        CannedResponse response = handler ? handler(request) : CannedResponse{};
        // The delay comes before the drop, so a response with both set holds the connection open
        // first and then closes it.
        if (response.delay.count() > 0 && !SleepUnlessStopped(response.delay)) break;
        if (response.dropConnection) break;

        std::string out =
            "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) + "\r\n";
        for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n\r\n";
        out += response.body;
        if (!SendAll(fd, out)) break;
    }

    // Removing and closing under one lock keeps Stop from shutting down a descriptor number that
    // has since been reused.
    std::lock_guard lock(mutex_);
    std::erase(openSockets_, fd);
    close(fd);
}

}  // namespace testing_support
