#pragma once
// The controller registry: one object that survives scene changes and carries every
// long-lived controller of the game. Every scene component copies the controllers it needs
// from ControllerManager::Instance() when it starts.
#include <functional>

#include "engine/core/Engine.h"

namespace orbit {

class AnalyticsController;
class FacebookController;
class UserController;
class MatchMakingController;
class NetworkController;
class SyncController;
class ConfigController;
class SceneLoadingController;
class AudioController;
class SettingsController;
class NotificationController;
class PopupController;
class LeaderboardController;
class AdvertisementController;
class CountryFlagController;
class RankController;
class TimeController;
class FriendsController;
class TutorialController;
class BlockPrefabController;

class ControllerManager : public engine::Component {
public:
    // The registered registry; empty until the first one registers (or after it is destroyed).
    static ControllerManager* Instance() { return _instance.Get(); }

    // Wired by the starter scene's configuration; each is a component on this same object.
    orbit::AnalyticsController* AnalyticsController = nullptr;
    orbit::FacebookController* FacebookController = nullptr;
    orbit::UserController* UserController = nullptr;
    orbit::MatchMakingController* MatchMakingController = nullptr;
    orbit::NetworkController* NetworkController = nullptr;
    orbit::SyncController* SyncController = nullptr;
    orbit::ConfigController* ConfigController = nullptr;
    orbit::SceneLoadingController* SceneLoadingController = nullptr;
    orbit::AudioController* AudioController = nullptr;
    orbit::SettingsController* SettingsController = nullptr;
    orbit::NotificationController* NotificationController = nullptr;
    orbit::PopupController* PopupController = nullptr;
    orbit::LeaderboardController* LeaderboardController = nullptr;
    orbit::AdvertisementController* AdvertisementController = nullptr;
    orbit::CountryFlagController* CountryFlagController = nullptr;
    orbit::RankController* RankController = nullptr;
    orbit::TimeController* TimeController = nullptr;
    orbit::FriendsController* FriendsController = nullptr;
    orbit::TutorialController* TutorialController = nullptr;
    orbit::BlockPrefabController* BlockPrefabController = nullptr;

    // Step 6 of Awake: the configuration's start, wired with the ConfigController above (the
    // registry itself knows no subsystem).
    std::function<void()> InitConfiguration;

    void Awake() override;
    // Reloads the starter scene and destroys this registry; the new scene makes a new one.
    void RestartGame();

    bool registered() const { return _instance.Get() == this; }

private:
    static inline engine::Ref<ControllerManager> _instance;
};

// Logs that a call was skipped because the registry carries no such controller (a registry
// assembled for a test, or one going away at a restart).
void LogMissingController(const char* operation);

}  // namespace orbit
