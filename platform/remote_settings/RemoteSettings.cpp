/*
 * Keeps the current settings document and answers typed reads from it. The getters look a key up
 * through Find and return the caller's fallback unless the value has the matching JSON kind, so
 * the text "5" is not a number here. Deliver replaces the whole document, so a key absent from the
 * new one reads as its fallback again.
 */
#include "platform/remote_settings/RemoteSettings.h"

#include <limits>

namespace platform {

// The pointer leads into values_ and is good only until the next Deliver.
const nlohmann::json* RemoteSettings::Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

bool RemoteSettings::HasKey(const std::string& key) const {
    return Find(key) != nullptr;
}

std::int32_t RemoteSettings::GetInt(const std::string& key, std::int32_t fallback) const {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    // Must come before the signed case, because is_number_integer is true for unsigned values too.
    // Read as signed, 18446744073709551615 would turn into -1 and pass the range check.
    if (v->is_number_unsigned()) {
        const auto n = v->get<std::uint64_t>();
        return n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                   ? static_cast<std::int32_t>(n)
                   : fallback;
    }
    if (v->is_number_integer()) {
        const auto n = v->get<std::int64_t>();
        return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()
                   ? static_cast<std::int32_t>(n)
                   : fallback;
    }
    // Numbers with a fraction part end here, even 3.0.
    return fallback;
}

float RemoteSettings::GetFloat(const std::string& key, float fallback) const {
    const nlohmann::json* v = Find(key);
    return v && v->is_number() ? v->get<float>() : fallback;
}

bool RemoteSettings::GetBool(const std::string& key, bool fallback) const {
    const nlohmann::json* v = Find(key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& fallback) const {
    const nlohmann::json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

void RemoteSettings::Deliver(nlohmann::json document) {
    values_ = std::move(document);
    Updated.Invoke();
}

}  // namespace platform
