#include "game/profile/ConfigController.h"

#include "game/app/ControllerManager.h"

namespace orbit {

void ConfigController::Init() { LogSkippedCall("ConfigController.Init (remote configuration)"); }

}  // namespace orbit
