#include "game/profile/SyncController.h"

#include "game/app/ControllerManager.h"

namespace orbit {

void SyncController::Init() { LogSkippedCall("SyncController.Init (match result queue)"); }
void SyncController::SyncMatchResult(int, bool, const std::string&, const LevelDTO*, bool, int, int) {
    LogSkippedCall("SyncController.SyncMatchResult");
}

}  // namespace orbit
