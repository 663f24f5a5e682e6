#include "game/backend/TimeController.h"

#include <chrono>

namespace orbit {

std::int32_t TimeController::GetClientUTCTimestamp() const {
    double seconds;
    if (deviceClock) {
        seconds = deviceClock();
    } else {
        using namespace std::chrono;
        seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    }
    return static_cast<std::int32_t>(seconds);  // truncation toward zero
}

}  // namespace orbit
