/*
 * Shows how much of a level's health has been taken as the width of a mask. Awake waits for the
 * level to load; that handler then finds the level controller, fills in the two level numbers and
 * subscribes to health changes, which drive the tweens. OnDestroy drops whichever subscriptions
 * remain.
 */
#include "game/gameplay/GameplayProgressBar.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/LevelController.h"

namespace orbit {

float GameplayProgressBar::WidthFor(int totalHealth, int currentHealth) {
    if (totalHealth <= 0) return kMinWidth;
    // Health 50 of 200 gives 150 / 200 * 3716 + 107 = 2894.
    return static_cast<float>(totalHealth - currentHealth) / static_cast<float>(totalHealth) * kFullWidth +
           kMinWidth;
}

void GameplayProgressBar::Awake() {
    if (GamePlaySceneController)
        _loadedToken = GamePlaySceneController->OnLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
}

void GameplayProgressBar::OnLevelLoaded() {
    // Needed once only. Zeroing the token tells OnDestroy that this subscription is already gone.
    GamePlaySceneController->OnLevelLoaded.Unsubscribe(_loadedToken);
    _loadedToken = 0;
    _levelController = GamePlaySceneController->LevelController;
    if (!_levelController) return;
    _healthToken = _levelController->OnHealthUpdated.Subscribe([this] { OnHealthUpdated(); });
    if (CurrentLevelText) CurrentLevelText->text = std::to_string(_levelController->Level);
    if (NextLevelText) NextLevelText->text = std::to_string(_levelController->Level + 1);
}

void GameplayProgressBar::OnHealthUpdated() {
    const int total = _levelController->TotalHealth();
    const int current = _levelController->CurrentHealth();
    if (ProgressMask)
        engine::TweenSize(ProgressMask, {WidthFor(total, current), kHeight}, 0.2f)
            ->SetEase(engine::Ease::OutQuad);
    // The delay equals the mask's tween time, so the ball lights once the bar is full.
    if (current == 0 && NextLevelBall) engine::TweenFade(NextLevelBall, 1.f, 0.2f)->SetDelay(0.2f);
}

void GameplayProgressBar::OnDestroy() {
    if (_levelController && _levelController->IsAlive())
        _levelController->OnHealthUpdated.Unsubscribe(_healthToken);
    if (_loadedToken && GamePlaySceneController && GamePlaySceneController->IsAlive())
        GamePlaySceneController->OnLevelLoaded.Unsubscribe(_loadedToken);
}

}  // namespace orbit
