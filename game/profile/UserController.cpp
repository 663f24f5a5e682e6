#include "game/profile/UserController.h"

#include "game/app/ControllerManager.h"

namespace orbit {

void UserController::InitUser(std::function<void()> callback) {
    LogSkippedCall("UserController.InitUser (the player record)");
    if (callback) callback();
}
void UserController::IncreaseSessionCount() { LogSkippedCall("UserController.IncreaseSessionCount"); }
int UserController::GetSessionCount() const { return 0; }
bool UserController::IsUserInGame() const { return false; }
void UserController::SetUserInGame(bool) { LogSkippedCall("UserController.SetUserInGame"); }
int UserController::GetUserTrophy() const { return 0; }
void UserController::SetUserTrophy(int) { LogSkippedCall("UserController.SetUserTrophy"); }

}  // namespace orbit
