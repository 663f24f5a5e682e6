#include "game/gameplay/TutorialController.h"

#include "game/app/ControllerManager.h"

namespace orbit {

bool TutorialController::IsFirstGameplayTutorialCompleted() {
    LogSkippedCall("TutorialController.IsFirstGameplayTutorialCompleted (needs the player record)");
    return true;
}

}  // namespace orbit
