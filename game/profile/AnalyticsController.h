#pragma once
// Analytics events to every sink.
#include <cstdint>

#include "engine/core/Component.h"

namespace orbit {

class AnalyticsController : public engine::Component {
public:
    void SendRetentionEvent(std::int32_t currentTimestamp);
    void SendAbTestEvents();
};

}  // namespace orbit
