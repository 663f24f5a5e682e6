#include "server/api/Framing.h"

#include <cassert>

#include "server/api/Crypto.h"
#include "server/http/ErrorBody.h"
#include "server/rank/Boards.h"

namespace server {

namespace http = boost::beast::http;

HttpResponse ErrorResponse(unsigned status, std::string_view message) {
    HttpResponse response;
    response.status = status;
    response.body = ErrorBody(message);
    return response;
}

std::string CookieValue(const HttpRequest& request, std::string_view name) {
    for (auto it = request.find(http::field::cookie);
         it != request.end() && it->name() == http::field::cookie; ++it) {
        std::string_view cookies = ToStd(it->value());
        while (!cookies.empty()) {
            const auto semicolon = cookies.find(';');
            std::string_view pair = cookies.substr(0, semicolon);
            cookies =
                semicolon == std::string_view::npos ? std::string_view() : cookies.substr(semicolon + 1);
            while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
            const auto eq = pair.find('=');
            if (eq != std::string_view::npos && pair.substr(0, eq) == name)
                return std::string(pair.substr(eq + 1));
        }
    }
    return {};
}

bool AdminKeyMatches(const Settings& settings, std::string_view key) {
    if (settings.admin_key.empty()) return false;
    // Digests of equal length, so the comparison reveals neither content nor length.
    return ConstantTimeEquals(Sha256Hex(key), Sha256Hex(settings.admin_key));
}

namespace framing_detail {

std::optional<HttpResponse> VerifySigned(ApiContext& context, const HttpRequest& request,
                                         std::string_view token, std::string_view salt, Caller& caller) {
    if (!token.empty()) {
        auto accountId = context.tokens.Verify(token, UnixNow());
        if (!accountId) return ErrorResponse(401, "invalid or expired token");
        caller.seq = context.boards.SeqOf(*accountId);
        if (!caller.seq) return ErrorResponse(401, "unknown account");
        caller.userId = *accountId;
    }
    auto header = request.find("hash");
    if (header == request.end() ||
        !context.hash.VerifySha256Hash(request.body(), std::string(salt) + caller.userId,
                                       ToStd(header->value()))) {
        return ErrorResponse(401, "bad signature");
    }
    return std::nullopt;
}

HttpResponse SignedResponse(ApiContext& context, std::string body, std::string_view salt,
                            const Caller& caller) {
    HttpResponse response;
    response.headers.emplace_back("hash",
                                  context.hash.GetSha256Hash(body, std::string(salt) + caller.userId));
    response.body = std::move(body);
    return response;
}

std::string NewSalt() {
    return RandomSalt();
}

void SpliceRows(std::string& body, std::string_view member, std::string_view json) {
    std::string empty = "\"";
    empty += member;
    empty += "\":[]";
    const std::size_t at = body.find(empty);
    // The handler left the member empty; anything else is a programming error.
    assert(at != std::string::npos);
    if (at == std::string::npos) return;
    body.replace(at + empty.size() - 2, 2, json);
}

}  // namespace framing_detail

}  // namespace server
