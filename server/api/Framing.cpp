#include "server/api/Framing.h"

#include <algorithm>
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

namespace {

// What the game's HashStringHelper puts before the signed text: prefix + salt + user id. The
// digest runs on the thread's reused state; the caller adds the body and finishes it.
void StartSignature(Sha256Stream& digest, const ApiContext& context, std::string_view salt,
                    std::string_view userId) {
    digest.Add(context.hash.GetHashPrefix());
    digest.Add(salt);
    digest.Add(userId);
}

}  // namespace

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
    if (header == request.end()) return ErrorResponse(401, "bad signature");
    Sha256Stream digest;
    StartSignature(digest, context, salt, caller.userId);
    digest.Add(request.body());
    if (!digest.MatchesHex(ToStd(header->value()))) return ErrorResponse(401, "bad signature");
    return std::nullopt;
}

HttpResponse SignedResponse(ApiContext& context, HttpResponse response, std::string_view salt,
                            const Caller& caller) {
    // The body is fed in stretches: the rows of a window are never copied into it.
    Sha256Stream digest;
    StartSignature(digest, context, salt, caller.userId);
    response.ForEachStretch([&](std::string_view stretch) { digest.Add(stretch); });
    response.headers.emplace_back("hash", digest.HexDigest());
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

HttpResponse WithRows(std::string body, const RowSplices& splices) {
    HttpResponse response;
    if (splices.empty()) {
        response.body = std::move(body);
        return response;
    }
    // Where each empty list starts ("[" of "[]"), with the rows that go there, in text order.
    std::vector<std::pair<std::size_t, const std::shared_ptr<const std::string>*>> at;
    for (const auto& [member, json] : splices) {
        std::string empty = "\"";
        empty += member;
        empty += "\":[]";
        const std::size_t found = body.find(empty);
        // The handler left the member empty; anything else is a programming error.
        assert(found != std::string::npos);
        if (found == std::string::npos) continue;
        at.emplace_back(found + empty.size() - 2, &json);
    }
    std::sort(at.begin(), at.end());
    // The body without the "[]"s; each piece goes where its "[]" was.
    response.body.reserve(body.size());
    std::size_t from = 0;
    for (const auto& [position, json] : at) {
        response.body.append(body, from, position - from);
        response.pieces.push_back({response.body.size(), *json});
        from = position + 2;
    }
    response.body.append(body, from, std::string::npos);
    return response;
}

std::string SplicedRows(const std::string& body,
                        const std::vector<std::pair<std::string, std::string>>& splices) {
    RowSplices shared;
    for (const auto& [member, json] : splices)
        shared.emplace_back(member, std::make_shared<const std::string>(json));
    return WithRows(body, shared).FullBody();
}

}  // namespace framing_detail

}  // namespace server
