#pragma once
// The second-chance offer after a lost level: watch a rewarded video to continue the level, or
// decline (or wait five seconds of game time) for the level-failed popup. The reward is decided
// when the video is closed, from whether the service reported it watched to the end first.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/ui/Popup.h"

namespace engine {
class Animator;
}

namespace orbit {

class AdvertisementController;
class PopupController;

class RewardedPopup : public Popup {
public:
    static constexpr double kOfferSeconds = 5.0;
    static constexpr const char* kButtonAnimation = "RewardedButtonAnimation";

    std::function<void()> _onRewardedWatched;             // set up on opening
    engine::Animator* _rewardedButtonAnimator = nullptr;  // the watch button's, set by the template

    // Its set-up when it opens, named in the popup list (game/scenes/PopupTemplates.cpp).
    void ArrangePopup(std::function<void()> onRewardedWatched) {
        _onRewardedWatched = std::move(onRewardedWatched);
    }

    void Start() override;
    void OnDestroy() override;

    // Bound to the watch and close buttons by the popup's template.
    void OnRewardedButtonClicked();
    void OnCloseButtonClicked();

    bool rewardedClicked() const { return _rewardedClicked; }
    bool timerRunning() const { return _timer.IsRunning(); }

private:
    engine::Routine Timer();
    void OnRewaredRewarded();
    void OnRewaredClosed();
    void UnsubscribeRewarded();
    void UnsubscribeClosed();
    void TakeControllers();

    AdvertisementController* _advertisementController = nullptr;
    PopupController* _popupController = nullptr;
    engine::Ref<AdvertisementController> _subscribedTo;  // where the two handlers are subscribed
    engine::EventToken _rewardedToken = 0;
    engine::EventToken _closedToken = 0;
    engine::RoutineHandle _timer;
    bool _rewardedClicked = false;
    bool _rewardedWatched = false;
};

}  // namespace orbit
