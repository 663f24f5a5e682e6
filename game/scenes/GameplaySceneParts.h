#pragma once
// The steps of the gameplay scene's builder, one file each. BuildGameplayScene runs them in the
// order listed here, after the camera and before the fit to tall screens; that order is the
// creation order, which decides which of two equal sorting orders draws on top and the order the
// physics meets the colliders in.
namespace engine {
class Camera;
class Canvas;
class Engine;
class RectTransform;
class Transform;
}  // namespace engine

namespace orbit {

class GamePlaySceneController;

// GameplaySceneBoard.cpp: the arena, the pools, the board and the scene driver with the
// player's input, the ball counters and the aiming line.
GamePlaySceneController* BuildGameplayBoard(engine::Engine& engine, engine::Transform* root,
                                            engine::Camera* camera);

// GameplaySceneHud.cpp: the HUD canvas with the bands behind it, pause and the level's progress
// on top, collect and speed below the board.
struct GameplayHudPanels {
    engine::Canvas* canvas = nullptr;
    engine::RectTransform* top = nullptr;
    engine::RectTransform* bottom = nullptr;
};
GameplayHudPanels BuildGameplayHud(engine::Engine& engine, engine::Transform* root, engine::Camera* camera,
                                   GamePlaySceneController* driver);

// GameplaySceneOverlay.cpp: the warning glow beneath the blocks while a brick is close to the line.
void BuildGameplayWarningOverlay(engine::Engine& engine, engine::Transform* root,
                                 GamePlaySceneController* driver);

}  // namespace orbit
