#pragma once
// What the HTTP core hands to the application and what it gets back.
#include <boost/beast/http.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;

inline std::string_view ToStd(boost::beast::string_view text) {
    return {text.data(), text.size()};
}

struct HttpResponse {
    unsigned status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
};

// Called exactly once per request, from any thread.
using Respond = std::function<void(HttpResponse)>;

class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    // The largest body accepted for this target (the administrator upload gets more).
    virtual std::size_t BodyLimit(std::string_view target) const = 0;
    // A label from a fixed set, for metrics and the access log.
    virtual std::string RouteLabel(std::string_view target) const = 0;
    virtual void Handle(HttpRequest&& request, const std::string& clientAddress, Respond respond) = 0;
};

}  // namespace server
