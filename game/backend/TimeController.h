#pragma once
// The game's clock: whole UTC seconds since 1970, optionally corrected by the backend's offset.
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"

namespace orbit {

class TimeController : public engine::Component {
public:
    std::int32_t GetClientUTCTimestamp() const;
    std::int32_t GetServerUTCTimestamp() const { return GetClientUTCTimestamp() + _serverDeltaTimestamp; }
    void SetServerTimestamp(std::int32_t serverTime) { _serverDeltaTimestamp = serverTime - GetClientUTCTimestamp(); }

    // Tests replace the device clock (seconds since 1970 as a double).
    std::function<double()> deviceClock;

private:
    std::int32_t _serverDeltaTimestamp = 0;
};

}  // namespace orbit
