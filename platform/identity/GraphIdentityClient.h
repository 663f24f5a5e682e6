#pragma once
// The client of a Graph-compatible identity provider at a configured address (the server's
// identity sandbox in development).
//
// Login is the desktop pattern of RFC 8252: the provider's login page opens in the system browser
// (platform/links), the page sends the browser back to a loopback port the game listens on for
// that one request, and the code it brings is exchanged for an access token with PKCE (S256) and
// a checked `state`. A cancelled or refused page, a wrong redirect and two minutes without one
// each end the login as failed. The token is kept in the credential store, never in the game's
// files, so the login outlives a restart until the token expires or the player logs out.
// App events go to the local journal of LocalIdentityClient and to the provider.
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/credentials/CredentialStore.h"
#include "platform/identity/IdentityClient.h"

namespace platform {

class GraphIdentityClient : public LocalIdentityClient {
public:
    struct Options {
        std::string providerUrl;  // the Graph base address, "http://127.0.0.1:8080/graph"
        std::string appId;
        std::filesystem::path appEventsFile;
        std::shared_ptr<CredentialStore> credentials;  // null: the token lives in memory only
    };
    // Where the token is kept in the credential store.
    static constexpr const char* kTokenAccount = "identity-access-token";

    explicit GraphIdentityClient(Options options);
    ~GraphIdentityClient() override;

    std::shared_ptr<void> UseTransport(engine::HttpClient& http) override;
    void Poll() override;

    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                     const EventParameters& parameters) override;

    bool IsLoggedIn() const override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void()> onComplete) override;
    void CancelLogIn() override;
    std::optional<AccessToken> CurrentAccessToken() const override;
    void LogOut() override;
    void GraphGet(const std::string& path, GraphCallback onComplete) override;
    void AppRequest(const std::string& message, std::function<void(const std::string&)> onComplete) override;

    bool loggingIn() const { return login_ != nullptr; }
    // The wall clock for token expiry (seconds since 1970) and the real-time clock of the login's
    // time limit; tests move them.
    std::function<std::int64_t()> wallClock;
    std::function<double()> realClock;
    double loginTimeoutSeconds = 120;

private:
    struct Login;
    engine::HttpClient* Http() const;
    void EndLogin(bool success, const std::string& why);
    void OnRedirect(const std::string& query);
    void Exchange(const std::string& code);
    void ReadOwnId(AccessToken token);
    void SendGraphGet(const std::string& url, bool picture, bool mayFollow, GraphCallback onComplete);
    void PostEvent(const std::string& name, std::optional<double> valueToSum,
                   const EventParameters& parameters);
    void StoreToken();

    Options options_;
    std::weak_ptr<engine::HttpClient*> transport_;
    std::optional<AccessToken> token_;
    std::unique_ptr<Login> login_;
    std::uint64_t loginCount_ = 0;
    // Answers that arrive after this client has gone find it expired.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

// "a=1&b=x%20y" as name/value pairs in order ('+' is a space); false when it is not well formed
// (a bad escape, a name twice).
bool ParseQueryPairs(const std::string& query, std::vector<std::pair<std::string, std::string>>& out);
std::string FormEncode(const std::string& text);
// PKCE's S256 challenge of a verifier: BASE64URL(SHA-256(verifier)) without padding.
std::string PkceChallenge(const std::string& verifier);

}  // namespace platform
