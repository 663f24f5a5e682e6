#pragma once
// Session tokens: compact JWTs (HS256) naming the account and an expiry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class Tokens {
public:
    Tokens(std::string secret, std::int32_t lifetimeSeconds)
        : secret_(std::move(secret)), lifetime_(lifetimeSeconds) {}
    std::string Issue(const std::string& accountId, std::int64_t now) const;
    // The account id of a token that is well formed, signed with our secret and not expired.
    std::optional<std::string> Verify(std::string_view token, std::int64_t now) const;

private:
    std::string secret_;
    std::int32_t lifetime_;
};

}  // namespace server
