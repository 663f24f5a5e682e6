#pragma once
// What the HTTP core hands to the application and what it gets back.
#include <boost/beast/http.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;

inline std::string_view ToStd(boost::beast::string_view text) {
    return {text.data(), text.size()};
}

// Text that goes out inside an answer's body without being copied into it: a board window's rows,
// shared with the cache they are kept in.
struct BodyPiece {
    std::size_t at = 0;  // where in HttpResponse::body the text goes
    std::shared_ptr<const std::string> text;
};

struct HttpResponse {
    unsigned status = 200;
    std::string body;
    // Always one of the server's fixed types, a literal: no copy of it is made per answer.
    const char* contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    // The body sent is `body` with each piece's text put in at its offset (in increasing order).
    std::vector<BodyPiece> pieces;

    std::size_t BodySize() const {
        std::size_t size = body.size();
        for (const auto& piece : pieces) size += piece.text->size();
        return size;
    }
    // Calls `use` with each stretch of the body as sent, in order.
    template <class Use>
    void ForEachStretch(Use&& use) const {
        std::size_t from = 0;
        for (const auto& piece : pieces) {
            if (piece.at > from) use(std::string_view(body).substr(from, piece.at - from));
            if (!piece.text->empty()) use(std::string_view(*piece.text));
            from = piece.at;
        }
        if (from < body.size()) use(std::string_view(body).substr(from));
    }
    // The body as sent, in one string.
    std::string FullBody() const {
        std::string full;
        full.reserve(BodySize());
        ForEachStretch([&](std::string_view stretch) { full += stretch; });
        return full;
    }
};

// Called exactly once per request, from any thread.
using Respond = std::function<void(HttpResponse)>;

// What a request's target was found to be, looked up once when its header is in.
struct RouteChoice {
    std::string_view label;  // as RouteLabel gives it; stays valid until the request is answered
    std::size_t bodyLimit = 0;
    const void* route = nullptr;  // the handler's own note of what it found, for HandleChosen
};

class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    // The largest body accepted for this target (the administrator upload gets more).
    virtual std::size_t BodyLimit(std::string_view target) const = 0;
    // A label from a fixed set, for metrics and the access log.
    virtual std::string RouteLabel(std::string_view target) const = 0;
    virtual void Handle(HttpRequest&& request, const std::string& clientAddress, Respond respond) = 0;

    // The label and the body limit in one look-up, and what was found for HandleChosen. By
    // default through RouteLabel and BodyLimit, the label kept in `labelCopy`.
    virtual RouteChoice Choose(std::string_view target, std::string& labelCopy) const {
        labelCopy = RouteLabel(target);
        return {labelCopy, BodyLimit(target), nullptr};
    }
    // Handle for a request whose target Choose has looked up.
    virtual void HandleChosen(HttpRequest&& request, const std::string& clientAddress, const RouteChoice&,
                              Respond respond) {
        Handle(std::move(request), clientAddress, std::move(respond));
    }
};

}  // namespace server
