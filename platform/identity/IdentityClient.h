#pragma once
// The client library of the identity service (a Facebook-like Graph service): its start, the
// app-launch event, app events, the player's login and its access token, Graph requests and app
// requests. Every callback runs on the game's main thread: from a later frame once a request is
// under way, at once when it cannot even start.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/EventParameters.h"

namespace engine {
class HttpClient;
}

namespace platform {

// The logged-in player's access token.
struct AccessToken {
    std::string TokenString;
    std::string UserId;          // the player's id at the identity service
    std::int64_t ExpiresAt = 0;  // seconds since 1970 UTC
};

// A downloaded picture, checked to be a PNG or JPEG image of bounded size, still encoded.
struct GraphPicture {
    std::string bytes;
    std::string format;  // "png" or "jpeg"
    int width = 0;
    int height = 0;
};

// The answer to a Graph GET.
struct GraphResult {
    bool error = true;
    std::string rawText;                  // the answer's text (for a picture, a short description)
    nlohmann::json dictionary;            // the answer as an object (empty for a picture or an error)
    std::optional<GraphPicture> picture;  // for picture paths, without error
};

class IdentityClient {
public:
    using GraphCallback = std::function<void(const GraphResult&)>;

    virtual ~IdentityClient() = default;

    virtual bool IsInitialized() const = 0;
    // Starts the library; onInitComplete runs once the attempt is over (see IsInitialized).
    virtual void Init(std::function<void()> onInitComplete) = 0;
    // The service's app-launch event.
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                             const EventParameters& parameters) = 0;

    // The network the client speaks through: the game's HTTP client for as long as the returned
    // handle lives (the newest handle wins). Without one, every request fails at once.
    virtual std::shared_ptr<void> UseTransport(engine::HttpClient&) { return nullptr; }
    // Moves a login along (the browser's redirect, the time limit); called once a frame.
    virtual void Poll() {}

    virtual bool IsLoggedIn() const { return false; }
    // Asks the player to log in with these read permissions; onComplete runs once the attempt has
    // ended, successful or not (see IsLoggedIn). A login already under way ends as failed first.
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void()> onComplete) {
        (void)permissions;
        if (onComplete) onComplete();
    }
    // Ends a login under way as failed.
    virtual void CancelLogIn() {}
    virtual std::optional<AccessToken> CurrentAccessToken() const { return std::nullopt; }
    virtual void LogOut() {}
    // GET of a Graph path ("me/friends", "me/picture?height=100") for the logged-in player.
    virtual void GraphGet(const std::string& /*path*/, GraphCallback onComplete) {
        GraphResult result;
        result.rawText = "no identity provider is configured";
        if (onComplete) onComplete(result);
    }
    // An app request with a message; the callback receives the answer's raw text.
    virtual void AppRequest(const std::string& message, std::function<void(const std::string&)> onComplete) {
        (void)message;
        if (onComplete) onComplete("no identity provider is configured");
    }
};

// The local stand-in for the service's library: it starts at once and records every app event
// in memory and as one JSON line {"event":...,"valueToSum":...,"parameters":{...},"time":...}
// in a file under the data directory.
class LocalIdentityClient : public IdentityClient {
public:
    struct AppEvent {
        std::string name;
        std::optional<double> valueToSum;
        EventParameters parameters;
    };

    explicit LocalIdentityClient(std::filesystem::path appEventsFile);

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                     const EventParameters& parameters) override;

    const std::vector<AppEvent>& appEvents() const { return appEvents_; }
    int activations() const { return activations_; }

private:
    void Record(AppEvent event);

    std::filesystem::path file_;
    std::ofstream out_;
    bool fileFailed_ = false;
    bool initialized_ = false;
    int activations_ = 0;
    std::vector<AppEvent> appEvents_;
};

}  // namespace platform
