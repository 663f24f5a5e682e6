#pragma once
// A Graph-compatible identity provider for development and tests: test accounts with friends,
// access tokens issued on request, "me", "me/friends", pictures, the debug-token check, app
// requests and app events. The server mounts it under /graph/ when started with a sandbox file.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/http/HttpTypes.h"

namespace server {

struct SandboxAccount {
    std::string id;
    std::string name;
    std::vector<std::string> friends;
    template <class V>
    void Visit(V& v) {
        v("id", id);
        v("name", name);
        v("friends", friends);
    }
};

struct SandboxFile {
    std::string app_id;
    std::string app_secret;
    std::vector<SandboxAccount> accounts;
    template <class V>
    void Visit(V& v) {
        v("app_id", app_id);
        v("app_secret", app_secret);
        v("accounts", accounts);
    }
};

class IdentitySandbox {
public:
    explicit IdentitySandbox(SandboxFile file);
    // Throws std::runtime_error when the file cannot be read or is not a sandbox file.
    static SandboxFile Load(const std::string& path);

    // `path` is what follows "/graph/", without the query.
    HttpResponse Handle(const HttpRequest& request, const std::string& path);

    // For tests: issue a token directly and count what the app sent.
    std::string IssueToken(const std::string& userId);
    std::size_t AppEventCount() const;
    std::size_t AppRequestCount() const;

private:
    struct TokenInfo {
        std::string userId;
        std::int64_t expiresAt;
    };
    const SandboxAccount* AccountOf(const std::string& token, std::int64_t now) const;

    SandboxFile file_;
    std::map<std::string, std::size_t> accountIndex_;
    mutable std::mutex mutex_;
    std::map<std::string, TokenInfo> tokens_;
    std::vector<std::string> appEvents_;
    std::vector<std::string> appRequests_;
};

// "a=1&b=x%20y" into a map (later keys win); '+' is a space.
std::map<std::string, std::string> ParseQuery(std::string_view query);

}  // namespace server
