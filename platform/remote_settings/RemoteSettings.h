#pragma once
// The remote-settings service: values that can change without a new release. Fresh values are
// asked for with Fetch and arrive on the main thread through Poll, which raises Updated; reads
// are typed and answer the fallback for a key the service does not have (or holds as another
// kind of value).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"

namespace platform {

class RemoteSettings {
public:
    virtual ~RemoteSettings() = default;

    // Raised once for every delivery of fresh values, after they are readable.
    engine::Event<> Updated;

    // Starts asking for fresh values; the answer comes through a later Poll.
    virtual void Fetch() = 0;
    // Called once a frame on the main thread: delivers what has arrived.
    virtual void Poll() = 0;

    bool HasKey(const std::string& key) const;
    std::int32_t GetInt(const std::string& key, std::int32_t fallback) const;
    float GetFloat(const std::string& key, float fallback) const;
    bool GetBool(const std::string& key, bool fallback) const;
    std::string GetString(const std::string& key, const std::string& fallback) const;

protected:
    // Makes `document` (a JSON object) the current values and raises Updated.
    void Deliver(nlohmann::json document);

private:
    const nlohmann::json* Find(const std::string& key) const;
    nlohmann::json values_ = nlohmann::json::object();
};

// The game's client: reads one JSON object of settings from `url` (http, https or file) or,
// when `url` is empty, from `file` (remote-settings.json in the data directory). A document
// that is missing, unreadable or not an object delivers nothing and logs why.
std::unique_ptr<RemoteSettings> OpenRemoteSettings(const std::string& url, const std::filesystem::path& file);

}  // namespace platform
