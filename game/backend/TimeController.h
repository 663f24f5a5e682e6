#pragma once
// The game's clock: whole UTC seconds since 1970, optionally corrected by the backend's offset.
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"

namespace orbit {

class TimeController : public engine::Component {
public:
    // The device's UTC time in whole seconds since 1970, the fraction cut off.
    std::int32_t GetClientUTCTimestamp() const;
    // The device time brought to the backend's clock (equal to it until the backend is heard).
    std::int32_t GetServerUTCTimestamp() const;
    // Makes the offset serverTime - device time, so the server time reads serverTime now.
    void SetServerTimestamp(std::int32_t serverTime);

    // Tests replace the device clock (seconds since 1970 as a double).
    std::function<double()> deviceClock;

private:
    std::int32_t _serverDeltaTimestamp = 0;
};

}  // namespace orbit
