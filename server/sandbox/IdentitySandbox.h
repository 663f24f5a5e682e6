#pragma once
// A Graph-compatible identity provider for development and tests: test accounts with friends,
// a login page that lists them (the authorization-code flow with PKCE that desktop apps use,
// redirecting only to a loopback address), access tokens, "me", "me/friends", pictures, the
// debug-token check, app requests and app events. The server mounts it under /graph/ when started
// with a sandbox file.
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
    std::vector<std::string> AppRequests() const;

private:
    struct TokenInfo {
        std::string userId;
        std::int64_t expiresAt;
    };
    // A login granted on the login page, waiting to be exchanged for a token once.
    struct PendingCode {
        std::string userId;
        std::string redirectUri;
        std::string codeChallenge;
        std::int64_t expiresAt;
    };
    const SandboxAccount* AccountOf(const std::string& token, std::int64_t now) const;
    HttpResponse LoginPage(std::map<std::string, std::string>& params);
    HttpResponse ConfirmLogin(std::map<std::string, std::string>& params, std::int64_t now);
    HttpResponse ExchangeCode(std::map<std::string, std::string>& params, std::int64_t now);

    SandboxFile file_;
    std::map<std::string, std::size_t> accountIndex_;
    mutable std::mutex mutex_;
    std::map<std::string, TokenInfo> tokens_;
    std::map<std::string, PendingCode> codes_;
    std::vector<std::string> appEvents_;
    std::vector<std::string> appRequests_;
};

// "a=1&b=x%20y" into a map (later keys win); '+' is a space.
std::map<std::string, std::string> ParseQuery(std::string_view query);
// Whether `uri` is an http address on the loopback interface (127.0.0.1, [::1] or localhost)
// with an explicit port: the only place a desktop app can receive its login.
bool IsLoopbackRedirect(const std::string& uri);

}  // namespace server
