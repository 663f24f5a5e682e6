/*
 * Runs the gameplay screen's buttons: collecting the balls, speeding up time and pausing. Start
 * looks up the shared controllers and subscribes to the scene controller, whose shooting events
 * switch the collect button and whose time-scale event shows the speed indicator. Clicks act on
 * the scene controller or on the engine's time scale. Optional references are tested before use.
 */
#include "game/gameplay/GameplayUI.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Animator.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/core/ControllerManager.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/LevelController.h"
#include "game/services/AudioController.h"
#include "game/ui/PopupController.h"

namespace orbit {

void GameplayUI::Start() {
    if (auto* registry = ControllerManager::Instance()) {
        _popupController = registry->PopupController;
        _audioController = registry->AudioController;
    }
    if (CollectBallButton)
        _collectBallButtonImage = CollectBallButton->gameObject()->GetComponent<engine::Image>();
    // Set before the subscriptions, so the button is off until shooting starts, even without a
    // scene controller.
    SetCollectActive(false);
    if (TimeSpeedAnimator) TimeSpeedAnimator->gameObject()->SetActive(false);
    if (!GamePlaySceneController) return;
    _startToken = GamePlaySceneController->OnShootingStart.Subscribe([this] { SetCollectActive(true); });
    _finishToken = GamePlaySceneController->OnShootingFinish.Subscribe([this] { SetCollectActive(false); });
    _scaleToken =
        GamePlaySceneController->OnTimeScaleUpdated.Subscribe([this](float s) { OnTimeScaleUpdated(s); });
}

void GameplayUI::OnDestroy() {
    // The scene controller may be destroyed first, and its events go with it.
    if (!GamePlaySceneController || !GamePlaySceneController->IsAlive()) return;
    GamePlaySceneController->OnShootingStart.Unsubscribe(_startToken);
    GamePlaySceneController->OnShootingFinish.Unsubscribe(_finishToken);
    GamePlaySceneController->OnTimeScaleUpdated.Unsubscribe(_scaleToken);
}

void GameplayUI::SetCollectActive(bool active) {
    _collectActive = active;
    // Clicks are allowed or refused at once, while the images take 0.3 seconds to fade.
    if (CollectBallButton) CollectBallButton->interactable = active;
    const float alpha = active ? 1.f : 0.5f;
    if (_collectBallButtonImage)
        engine::TweenFade(_collectBallButtonImage, alpha, 0.3f)->SetEase(engine::Ease::OutQuad);
    if (CollectBallSymbolImage)
        engine::TweenFade(CollectBallSymbolImage, alpha, 0.3f)->SetEase(engine::Ease::OutQuad);
}

void GameplayUI::OnCollectBallButtonClicked() {
    // Switched off first, so a second click cannot ask for another collection in the same shot.
    SetCollectActive(false);
    if (GamePlaySceneController) GamePlaySceneController->CollectBalls();
}

void GameplayUI::OnSpeedButtonClicked() {
    gameObject()->engine().time.timeScale = 2;
}

void GameplayUI::OnTimeScaleUpdated(float scale) {
    if (!TimeSpeedAnimator) return;
    // A scale of 1 or less hides the indicator, including the 0 set by a pause.
    if (scale > 1) {
        TimeSpeedAnimator->gameObject()->SetActive(true);
        TimeSpeedAnimator->Play("TimeSpeedAnim");
    } else {
        TimeSpeedAnimator->gameObject()->SetActive(false);
    }
}

void GameplayUI::OnPauseButtonClicked() {
    auto* driver = GamePlaySceneController;
    if (!driver) return;
    engine::Engine& e = gameObject()->engine();
    // Tested before IsGameEnd, so a level under test can be left even after it has ended.
    if (GamePlaySceneController::EditorLevel != 0) {
        // Back to the designer with the level under test open.
        if (SetDesignerEditorLevel)
            SetDesignerEditorLevel(driver->currentLevel());
        else
            engine::Log::Warning("GameplayUI: the designer is not told which level to reopen");
        e.LoadScene("LevelDesigner");
        return;
    }
    if (driver->IsGameEnd) return;
    if (_audioController) _audioController->PlayOneShot(_audioController->AudioOpen);
    driver->IsGamePaused = true;
    // Keeps the current speed, so a game paused at 2 resumes at 2.
    const float remembered = e.time.timeScale;
    e.time.timeScale = 0;
    if (!_popupController) return;
    // The popup's callback runs later, when the scene controller may be gone, so it holds a Ref
    // and tests it. It does not capture this object either.
    engine::Ref<orbit::GamePlaySceneController> ref(driver);
    _popupController->ShowPauseGamePopup([ref, remembered] {
        engine::Engine::Current().time.timeScale = remembered;
        if (ref) ref->IsGamePaused = false;
    });
}

}  // namespace orbit
