#pragma once
// The progress bar over the board: grows with the points taken, lights the next level's ball
// when the last point goes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace orbit {

class GamePlaySceneController;
class LevelController;

class GameplayProgressBar : public engine::Component {
public:
    static constexpr float kFullWidth = 3716.f;
    static constexpr float kMinWidth = 107.f;
    static constexpr float kHeight = 252.f;

    orbit::GamePlaySceneController* GamePlaySceneController = nullptr;
    engine::Text* CurrentLevelText = nullptr;
    engine::Text* NextLevelText = nullptr;
    engine::RectTransform* ProgressMask = nullptr;
    engine::Image* NextLevelBall = nullptr;

    void Awake() override;
    void OnDestroy() override;

    static float WidthFor(int totalHealth, int currentHealth);

private:
    void OnLevelLoaded();
    void OnHealthUpdated();

    LevelController* _levelController = nullptr;
    engine::EventToken _loadedToken = 0, _healthToken = 0;
};

}  // namespace orbit
