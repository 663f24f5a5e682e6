/*
 * Writes each app event as one JSON line to a local file and keeps a copy in a bounded in-memory
 * list. Launches and named events both go through Record, which opens the file at the first event.
 */
#include "engine/json/Json.h"
#include "platform/analytics/JsonLinesFile.h"
#include "platform/identity/IdentityClient.h"

namespace platform {

namespace {
// The service's own name for the app-launch event.
constexpr const char* kActivateAppEvent = "fb_mobile_activate_app";
constexpr std::size_t kEventsKeptInMemory = 1000;
}  // namespace

LocalIdentityClient::LocalIdentityClient(std::filesystem::path appEventsFile)
    : file_(std::move(appEventsFile)) {}

void LocalIdentityClient::Init(std::function<void()> onInitComplete) {
    // Set before the callback runs, so the callback already sees IsInitialized() as true.
    initialized_ = true;
    if (onInitComplete) onInitComplete();
}

void LocalIdentityClient::ActivateApp() {
    ++activations_;
    // Goes straight to Record, not through the virtual LogAppEvent, so a subclass's override is
    // not run for a launch.
    Record({kActivateAppEvent, std::nullopt, {}});
}

void LocalIdentityClient::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                                      const EventParameters& parameters) {
    Record({name, valueToSum, parameters});
}

void LocalIdentityClient::Record(AppEvent event) {
    // One failed open or write sets fileFailed_ for good; later events are then kept in memory
    // only.
    if (!fileFailed_ && (out_.is_open() || OpenJsonLines(file_, out_, "identity app events"))) {
        std::string line = "{\"event\":";
        engine::json::AppendString(line, event.name);
        if (event.valueToSum) {
            line += ",\"valueToSum\":";
            engine::json::AppendDouble(line, *event.valueToSum);
        }
        line += ",\"parameters\":";
        AppendParametersJson(line, event.parameters);
        line += ",\"time\":";
        engine::json::AppendInt(line, UnixSecondsNow());
        line += '}';
        if (!WriteJsonLine(out_, line)) fileFailed_ = true;
    } else {
        fileFailed_ = true;
    }
    // A long session must not grow without bound: the oldest half goes when the list is full.
    if (appEvents_.size() >= kEventsKeptInMemory)
        appEvents_.erase(appEvents_.begin(), appEvents_.begin() + kEventsKeptInMemory / 2);
    // At 1000 events the oldest 500 go first, leaving 501 after this.
    appEvents_.push_back(std::move(event));
}

}  // namespace platform
