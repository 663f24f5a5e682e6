#include "game/backend/TimeController.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace orbit {

namespace {

// Timestamps are 32-bit like the stored and transmitted ones: sums and differences wrap the
// way the backend's 32-bit arithmetic does, instead of overflowing.
std::int32_t Wrap(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

std::int32_t TimeController::GetClientUTCTimestamp() const {
    double seconds;
    if (deviceClock) {
        seconds = deviceClock();
    } else {
        using namespace std::chrono;
        seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    }
    // Truncation toward zero; a clock outside the 32-bit range (or not a number) is held at
    // the nearest end rather than converted with undefined results.
    if (std::isnan(seconds)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (seconds <= lo) return std::numeric_limits<std::int32_t>::min();
    if (seconds >= hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(seconds);
}

std::int32_t TimeController::GetServerUTCTimestamp() const {
    return Wrap(static_cast<std::int64_t>(GetClientUTCTimestamp()) + _serverDeltaTimestamp);
}

void TimeController::SetServerTimestamp(std::int32_t serverTime) {
    _serverDeltaTimestamp = Wrap(static_cast<std::int64_t>(serverTime) - GetClientUTCTimestamp());
}

}  // namespace orbit
