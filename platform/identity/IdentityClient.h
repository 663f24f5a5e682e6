#pragma once
// The client library of the identity service (a Facebook-like Graph service): its start, the
// app-launch event and app events. Login, tokens and Graph requests join this interface with
// the social features.
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/EventParameters.h"

namespace platform {

class IdentityClient {
public:
    virtual ~IdentityClient() = default;

    virtual bool IsInitialized() const = 0;
    // Starts the library; onInitComplete runs once the attempt is over (see IsInitialized).
    virtual void Init(std::function<void()> onInitComplete) = 0;
    // The service's app-launch event.
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                             const EventParameters& parameters) = 0;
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
