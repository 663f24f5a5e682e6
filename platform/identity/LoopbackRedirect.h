#pragma once
// The one request a desktop login waits for: the browser, sent back by the provider's login page,
// asks for http://127.0.0.1:PORT/callback?... on a port the game listens on for that login only.
// Nothing blocks: Poll accepts and reads whatever has arrived since the last frame.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace platform {

class LoopbackRedirect {
public:
    // The path the provider sends the browser back to.
    static constexpr const char* kPath = "/callback";

    LoopbackRedirect() = default;
    ~LoopbackRedirect();
    LoopbackRedirect(const LoopbackRedirect&) = delete;
    LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

    // Listens on an ephemeral port of 127.0.0.1 only; gives the port.
    engine::Result<int> Open();
    // The query of the first request for kPath, once it has arrived (the connection stays open for
    // Respond). Requests for other paths (a browser's icon) get 404 and change nothing.
    std::optional<std::string> Poll();
    // Answers the waiting browser with a short page and stops listening.
    void Respond(bool success, const std::string& message);
    void Close();

    // "http://127.0.0.1:PORT/callback"
    std::string RedirectUri() const;

private:
    struct Connection {
        int fd = -1;
        std::string received;
    };
    void Drop(Connection& connection);

    int listener_ = -1;
    int port_ = 0;
    std::vector<Connection> connections_;
    int answering_ = -1;  // the socket of the connection that brought the redirect
};

}  // namespace platform
