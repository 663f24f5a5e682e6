#pragma once
// The menu scene's driver: the player's level as the number of balls with a progress ring, the
// play button, the side buttons, and one second after the menu opens the interstitial check.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace orbit {

class AdvertisementController;
class AudioController;
class ConfigController;
class MatchMakingController;
class NetworkController;
class NotificationController;
class PopupController;
class RankController;
class UserController;

class MenuSceneController : public engine::Component {
public:
    static constexpr float kInterstitialDelay = 1.f;

    engine::CanvasGroup* CanvasGroup = nullptr;
    engine::Image* BallCountProgressImage = nullptr;
    engine::Text* BallCountText = nullptr;
    engine::Transform* _buttonsContainer = nullptr;
    engine::Button* _shopButton = nullptr;
    engine::Button* _rateUsButton = nullptr;
    engine::Button* _settingsButton = nullptr;

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void OnPlayButtonClicked();
    void OnLeaderboardClicked();
    void OnSocialClicked();
    void OnShoopingButtonClicked();
    void OnSettingButtonClicked();
    void OnRateusButtonClicked();

    // The ring's fill for a level: (level mod 100) × 0.82 / 100 + 0.1.
    static float RingFill(int level);

private:
    void TakeControllers();
    void CheckInterstitial();
    void OnInterstitialAdLoaded();
    void UnsubscribeInterstitial();
    void PlayOpenSound();

    orbit::AudioController* _audioController = nullptr;
    orbit::PopupController* _popupController = nullptr;
    orbit::AdvertisementController* _advertisementController = nullptr;
    orbit::UserController* _userController = nullptr;
    orbit::ConfigController* _configController = nullptr;
    orbit::RankController* _rankController = nullptr;
    orbit::NotificationController* _notificationController = nullptr;
    orbit::NetworkController* _networkController = nullptr;
    orbit::MatchMakingController* _matchMakingController = nullptr;
    engine::EventToken _interstitialLoadedToken = 0;
    engine::Ref<orbit::AdvertisementController> _subscribedAds;
};

}  // namespace orbit
