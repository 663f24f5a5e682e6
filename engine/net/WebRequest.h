#pragma once
// The simple web request: a POST of some bytes with a table of headers, watched until it is done,
// after which it holds either an error text or the answer's body text. No timeouts of its own
// and no signature; the game uses it for support tickets, read from a routine:
//
//     auto request = engine::WebRequest::Post(client, url, body, {{"Content-Type", "application/json"}});
//     co_await engine::Until([request] { return request->isDone(); });
//     if (!request->error().empty()) ...; else use(request->text());
#include <map>
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"

namespace engine {

class WebRequest {
public:
    static std::shared_ptr<WebRequest> Post(HttpClient& client, std::string url, std::string body,
                                            const std::map<std::string, std::string>& headers);

    bool isDone() const { return done_; }
    // Empty on success; otherwise the transport's reason or "HTTP status N" for an answer outside 2xx.
    const std::string& error() const { return error_; }
    // The answer's body once done without error.
    const std::string& text() const { return text_; }

private:
    bool done_ = false;
    std::string error_;
    std::string text_;
};

}  // namespace engine
