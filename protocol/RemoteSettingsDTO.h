#pragma once
// The remote-settings document the backend serves to the game's remote-settings client.
#include <cstdint>

namespace protocol {

struct RemoteSettingsDTO {
    std::int32_t AbTestValue = 1;
    std::int32_t Timeout = 15;            // overall request timeout, seconds
    std::int32_t ConnectionTimeout = 10;  // connect timeout, seconds

    template <class V>
    void Visit(V& v) {
        v("AbTestValue", AbTestValue);
        v("Timeout", Timeout);
        v("ConnectionTimeout", ConnectionTimeout);
    }
};

}  // namespace protocol
