#pragma once
// Match start and the trophy rule for finishing places. A started match marks the player
// record; the next start-up settles a match still so marked as a last place.
#include <cstdint>

#include "engine/core/Component.h"

namespace orbit {

class UserController;
class SyncController;
class NetworkController;
class RankController;
class TutorialController;

class MatchMakingController : public engine::Component {
public:
    void Start() override;

    // Marks the player in a match (saving the record) and opens the gameplay scene; the scene
    // picks the level itself, so `levelId` has no further effect.
    void StartMatch(int levelId);
    // The start-up's way straight into play on a first start.
    void StartFirstGameplayTutorial();
    // The trophy count after finishing in place `order` (1-4; anything else is last place).
    // Updates the win sequence in memory; the caller stores the count with SetUserTrophy.
    int CalculateTrophy(int order);

private:
    void TakeControllers();

    orbit::UserController* _userController = nullptr;
    orbit::SyncController* _syncController = nullptr;
    orbit::NetworkController* _networkController = nullptr;
    orbit::RankController* _rankController = nullptr;
    orbit::TutorialController* _tutorialController = nullptr;
};

}  // namespace orbit
