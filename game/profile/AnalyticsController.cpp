#include "game/profile/AnalyticsController.h"

#include "game/app/ControllerManager.h"

namespace orbit {

void AnalyticsController::SendRetentionEvent(std::int32_t) { LogSkippedCall("AnalyticsController.SendRetentionEvent"); }
void AnalyticsController::SendAbTestEvents() { LogSkippedCall("AnalyticsController.SendAbTestEvents"); }

}  // namespace orbit
