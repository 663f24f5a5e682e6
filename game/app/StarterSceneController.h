#pragma once
// Drives the start-up: initialises the backend client, the match queue and the player record,
// settles a match abandoned by quitting, and opens the menu (or, on a first start configured
// for it, the gameplay scene).
#include "engine/core/Component.h"

namespace orbit {

class LoadingUI;
class UserController;
class FacebookController;
class SyncController;
class MatchMakingController;
class AnalyticsController;
class TimeController;
class ConfigController;
class TutorialController;

class StarterSceneController : public engine::Component {
public:
    orbit::LoadingUI* LoadingUI = nullptr;

    void Start() override;

    // How many times the ready routine has begun (two when an abandoned match was settled).
    int readyPasses() const { return _readyPasses; }

private:
    engine::Routine ReadyRoutine();

    orbit::UserController* _userController = nullptr;
    orbit::FacebookController* _facebookController = nullptr;
    orbit::SyncController* _syncController = nullptr;
    orbit::MatchMakingController* _matchMakingController = nullptr;
    orbit::AnalyticsController* _analyticsController = nullptr;
    orbit::TimeController* _timeController = nullptr;
    orbit::ConfigController* _configController = nullptr;
    orbit::TutorialController* _tutorialController = nullptr;
    int _readyPasses = 0;
};

}  // namespace orbit
