// Fuzzing: a request head as the server reads it: Beast's parser under the server's header and
// body limits, then the server's own checks of the head.
#include <boost/beast/http.hpp>

#include <cstddef>
#include <cstdint>

#include "server/config/Settings.h"
#include "server/http/RequestHead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace http = boost::beast::http;
    static const server::Settings settings;
    http::request_parser<http::string_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(settings.max_header_bytes));
    parser.body_limit(static_cast<std::uint64_t>(settings.max_body_bytes));
    boost::beast::error_code ec;
    parser.put(boost::asio::buffer(data, size), ec);
    if (ec && ec != http::error::need_more) return 0;
    if (!parser.is_header_done()) return 0;
    const auto& header = parser.get();
    const auto refused = server::CheckRequestHead(header);
    if (refused && refused->status != 400) __builtin_trap();
    (void)header.target();
    (void)header.method_string();
    return 0;
}
