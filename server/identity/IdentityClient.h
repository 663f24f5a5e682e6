#pragma once
// Checks a Facebook-style access token with the identity provider's debug-token call.
#include <cstdint>
#include <functional>
#include <string>

namespace server {

struct TokenCheck {
    bool reached = false;  // the provider answered with something we could read
    bool valid = false;
    std::string userId;
    std::string appId;
};

class IdentityClient {
public:
    // `baseUrl` returns the provider's address at call time (the sandbox's port is known late).
    IdentityClient(std::function<std::string()> baseUrl, std::string appToken, std::int32_t timeoutMs);
    TokenCheck DebugToken(const std::string& accessToken) const;

private:
    std::function<std::string()> baseUrl_;
    std::string appToken_;
    std::int32_t timeoutMs_;
};

// GET of a URL with a timeout; the body on status 200 .. 499, nothing on transport failure.
bool HttpGet(const std::string& url, std::int32_t timeoutMs, long& status, std::string& body);
std::string UrlEncode(const std::string& text);

}  // namespace server
