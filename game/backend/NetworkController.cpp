#include "game/backend/NetworkController.h"

#include "game/app/ControllerManager.h"

namespace orbit {

void NetworkController::Init() { LogSkippedCall("NetworkController.Init (backend client)"); }

}  // namespace orbit
