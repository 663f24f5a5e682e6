#pragma once
// Session tokens: compact JWTs (HS256) naming the account and an expiry.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/api/Crypto.h"

namespace server {

class Tokens {
public:
    Tokens(std::string_view secret, std::int32_t lifetimeSeconds)
        : key_(std::make_shared<const HmacSha256Key>(secret)), lifetime_(lifetimeSeconds) {}
    std::string Issue(const std::string& accountId, std::int64_t now) const;
    // The account id of a token that is well formed, signed with our secret and not expired.
    std::optional<std::string> Verify(std::string_view token, std::int64_t now) const;

private:
    std::shared_ptr<const HmacSha256Key> key_;  // the secret, ready to sign with
    std::int32_t lifetime_;
};

}  // namespace server
