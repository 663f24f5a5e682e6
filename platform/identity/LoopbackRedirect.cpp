/*
 * Runs a one-shot HTTP listener on the loopback interface that catches the query string a browser
 * brings back after a login. Open must succeed first, since RedirectUri builds its address from
 * the port found there; Poll is then called repeatedly until it yields a query, and Respond sends
 * the closing page and shuts everything down. The calls share the listener, the list of held
 * connections and answering_, which is a second copy of a descriptor still owned by connections_.
 */
#include "platform/identity/LoopbackRedirect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// A browser's request line and headers fit easily; anything longer is not our redirect.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
// Browsers open spare connections they may never use; a few are kept, the oldest goes first.
constexpr std::size_t kMaxConnections = 8;

// Best effort, because a frame must not wait for a browser: a full socket buffer or an error ends
// the loop and the rest of the text is dropped. MSG_NOSIGNAL makes a vanished browser an error
// return instead of a SIGPIPE that would end the process.
void SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// Content-Length must count bytes, as size() does, so a UTF-8 message is measured correctly.
std::string HttpAnswer(int status, const std::string& body) {
    const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Covers element text and double-quoted attributes; a single quote passes unchanged, so the result
// does not suit a single-quoted attribute.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

}  // namespace

LoopbackRedirect::~LoopbackRedirect() {
    Close();
}

engine::Result<int> LoopbackRedirect::Open() {
    // A second Open starts over, so the descriptors of an earlier login are not leaked.
    Close();
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return engine::Fail(std::string("no socket for the login: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one; getsockname below reads back which it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Copied before Close, whose system calls may overwrite errno.
        const std::string why = std::strerror(errno);
        Close();
        return engine::Fail("cannot listen on the loopback interface for the login: " + why);
    }
    port_ = ntohs(address.sin_port);
    return port_;
}

std::string LoopbackRedirect::RedirectUri() const {
    return "http://127.0.0.1:" + std::to_string(port_) + kPath;
}

// Marks the entry with -1 instead of erasing it, so Poll can drop connections while walking the
// vector by index and sweep them out afterwards.
void LoopbackRedirect::Drop(Connection& connection) {
    if (connection.fd >= 0) close(connection.fd);
    connection.fd = -1;
}

std::optional<std::string> LoopbackRedirect::Poll() {
    // Once a query has been handed out nothing more is accepted, so a new connection cannot evict
    // the one that waits for Respond.
    if (listener_ < 0 || answering_ >= 0) return std::nullopt;
    for (;;) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        if (connections_.size() >= kMaxConnections) {
            Drop(connections_.front());
            connections_.erase(connections_.begin());
        }
        connections_.push_back({fd, {}});
    }
    std::optional<std::string> query;
    for (std::size_t i = 0; i < connections_.size() && !query; ++i) {
        Connection& c = connections_[i];
        char buffer[4096];
        for (;;) {
            const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                c.received.append(buffer, static_cast<std::size_t>(n));
                // Tested after the append, so the text may exceed the limit by up to one buffer
                // before the connection is refused.
                if (c.received.size() > kMaxRequestBytes) {
                    SendAll(c.fd, HttpAnswer(400, "request too large"));
                    Drop(c);
                    break;
                }
                continue;
            }
            // EAGAIN only means that nothing more has arrived yet; the connection and its partial
            // text are kept for the next Poll.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) Drop(c);
            break;
        }
        if (c.fd < 0) continue;
        const auto end = c.received.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        // "GET /callback?code=...&state=... HTTP/1.1"
        const std::string line = c.received.substr(0, c.received.find("\r\n"));
        // For "GET /callback?code=1 HTTP/1.1" the spaces are at 3 and 20, so the target is the 16
        // characters from 4. A line with fewer than two spaces gives an empty target and ends in
        // the 404 below.
        const auto firstSpace = line.find(' ');
        const auto lastSpace = line.rfind(' ');
        const std::string method = line.substr(0, firstSpace);
        const std::string target = firstSpace == std::string::npos || lastSpace <= firstSpace
                                       ? std::string()
                                       : line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
        const std::string path = target.substr(0, target.find('?'));
        if (method != "GET" || path != kPath) {
            SendAll(c.fd, HttpAnswer(404, "not found"));
            Drop(c);
            continue;
        }
        // This connection keeps its descriptor, so it survives the sweep below and stays open
        // until Close.
        answering_ = c.fd;
        // A target without a question mark gives an engaged optional holding an empty string, so
        // callers must test the optional and not the text.
        query = target.size() > path.size() ? target.substr(path.size() + 1) : std::string();
    }
    std::erase_if(connections_, [](const Connection& c) { return c.fd < 0; });
    return query;
}

void LoopbackRedirect::Respond(bool success, const std::string& message) {
    if (answering_ >= 0) {
        const std::string body =
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Orbit Rush</title>"
            "</head><body><h1>" +
            std::string(success ? "Logged in" : "Login failed") + "</h1><p>" + EscapeHtml(message) +
            "</p></body></html>";
        SendAll(answering_, HttpAnswer(success ? 200 : 400, body));
    }
    Close();
}

// answering_ is only reset, not closed, because Drop has already closed that descriptor through
// connections_. Repeated calls do nothing further.
void LoopbackRedirect::Close() {
    for (auto& c : connections_) Drop(c);
    connections_.clear();
    answering_ = -1;
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
}

}  // namespace platform
