/*
 * Makes and checks session tokens, keeping no record of those handed out. Issue encodes the
 * claims, signs the encoded text and joins the parts with dots; Verify takes them apart again and
 * yields the account id. Both sign with the one key, so a token passes only where the secret is
 * the same.
 */
#include "server/api/Tokens.h"

#include "engine/json/Json.h"
#include "server/api/Crypto.h"

namespace server {

namespace {

struct TokenClaims {
    std::string sub;
    std::int64_t iat = 0;
    std::int64_t exp = 0;
    template <class V>
    void Visit(V& v) {
        v("sub", sub);
        v("iat", iat);
        v("exp", exp);
    }
};

// Verify compares this text exactly, so changing it refuses the tokens already handed out.
const std::string kHeader = Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");

}  // namespace

std::string Tokens::Issue(const std::string& accountId, std::int64_t now) const {
    TokenClaims claims{accountId, now, now + lifetime_};
    std::string signingInput = kHeader + "." + Base64UrlEncode(engine::json::ToJson(claims));
    return signingInput + "." + Base64UrlEncode(key_->Sign(signingInput));
}

std::optional<std::string> Tokens::Verify(std::string_view token, std::int64_t now) const {
    // Checked first, so an oversized token costs neither decoding nor signing.
    if (token.size() > 2048) return std::nullopt;
    const auto firstDot = token.find('.');
    const auto lastDot = token.rfind('.');
    if (firstDot == std::string_view::npos || firstDot == lastDot) return std::nullopt;
    // Only our own header is accepted, so no "alg" trickery can choose the check.
    if (token.substr(0, firstDot) != kHeader) return std::nullopt;
    const std::string_view signingInput = token.substr(0, lastDot);
    std::string signature;
    if (!Base64UrlDecode(token.substr(lastDot + 1), signature)) return std::nullopt;
    // The payload is decoded and parsed only after its signature has matched.
    if (!ConstantTimeEquals(signature, key_->Sign(signingInput))) return std::nullopt;
    std::string payload;
    if (!Base64UrlDecode(token.substr(firstDot + 1, lastDot - firstDot - 1), payload)) return std::nullopt;
    auto claims = engine::json::FromJsonStrict<TokenClaims>(payload);
    // The expiry second itself is too late: issued at 1000 for 60 seconds, a token passes at 1059
    // and fails at 1060.
    if (!claims || claims->sub.empty() || claims->exp <= now) return std::nullopt;
    return claims->sub;
}

}  // namespace server
