#pragma once
// The gameplay HUD's buttons and speed indicator: collect (pull the balls back), speed (×2),
// pause, and the indicator that shows while a turn runs sped up.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Animator;
class Button;
class Image;
}  // namespace engine

namespace orbit {

class AudioController;
class GamePlaySceneController;
class PopupController;

class GameplayUI : public engine::Component {
public:
    orbit::GamePlaySceneController* GamePlaySceneController = nullptr;
    engine::Animator* TimeSpeedAnimator = nullptr;
    engine::Button* CollectBallButton = nullptr;
    engine::Button* SpeedButton = nullptr;
    engine::Image* CollectBallSymbolImage = nullptr;
    // Scene configuration: hands the level under an editor test to the designer scene, which
    // reopens it when it starts.
    std::function<void(int level)> SetDesignerEditorLevel;

    void Start() override;
    void OnDestroy() override;
    void OnCollectBallButtonClicked();
    void OnSpeedButtonClicked();
    void OnPauseButtonClicked();

    bool collectActive() const { return _collectActive; }

private:
    void SetCollectActive(bool active);
    void OnTimeScaleUpdated(float scale);

    engine::Image* _collectBallButtonImage = nullptr;
    PopupController* _popupController = nullptr;
    AudioController* _audioController = nullptr;
    engine::EventToken _startToken = 0, _finishToken = 0, _scaleToken = 0;
    bool _collectActive = false;
};

}  // namespace orbit
