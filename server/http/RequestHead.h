#pragma once
// The checks a request head passes before it is routed, apart from the parser's own: kept in one
// function so that the fuzzing target of the head runs exactly what the server runs.
#include <boost/beast/http.hpp>

#include <optional>

namespace server {

struct HeadRefusal {
    unsigned status;
    const char* message;
};

inline std::optional<HeadRefusal> CheckRequestHead(const boost::beast::http::request_header<>& header) {
    namespace http = boost::beast::http;
    // HTTP/1.1 names its host exactly once; two can route differently at a proxy in front.
    // Counted over the few fields a request has: cheaper than a look-up by name.
    int count = 0;
    for (const auto& field : header) count += field.name() == http::field::host;
    if (count > 1 || (count == 0 && header.version() >= 11))
        return HeadRefusal{400, "HTTP/1.1 needs exactly one Host header"};
    return std::nullopt;
}

}  // namespace server
