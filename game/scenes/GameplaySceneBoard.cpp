// The gameplay scene's board: the arena, the pools, the board, the scene driver with the
// player's input and ball counters, and the aiming line with its target ball.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/GameplayPoolController.h"
#include "game/gameplay/InputController.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/TargetLineDisplayer.h"
#include "game/scenes/GameplaySceneParts.h"
#include "game/scenes/GameplayTemplates.h"

namespace orbit {

namespace {

// Creates the board's objects under one root and connects them by plain pointers. The pools come
// after the arena, then the level controller, which is handed to the driver; the driver carries
// the player and input components on its own object. Aiming is built last because it reaches the
// player through the driver and completes the player's links. The scene builder keeps the root
// inactive meanwhile, so the links are in place before the components wake.
void BuildPools(engine::Engine& e, engine::Transform* root) {
    auto* pools = e.CreateGameObject("GameplayPool", root)->AddComponent<GameplayPoolController>();
    pools->MiniTargetBallPrefab = templates::AimDot();
    pools->LaserPrefab = templates::LaserBeam();
    // Field and enum value must name the same effect in each of these three lines, as the template
    // is chosen by the value alone.
    pools->GreenExplodeParticle = templates::ExplosionEffect(PooledObject::GreenExplodeParticle);
    pools->PurpleExplodeParticle = templates::ExplosionEffect(PooledObject::PurpleExplodeParticle);
    pools->RedExplodeParticle = templates::ExplosionEffect(PooledObject::RedExplodeParticle);
}

// Makes a world-space number with no text and no position set; sorting order 8 puts it above the
// waiting glow at 7.
engine::TextMesh* Counter(engine::Engine& e, engine::Transform* parent, const char* name) {
    auto* text = e.CreateGameObject(name, parent)->AddComponent<engine::TextMesh>();
    text->size = 0.28f;
    text->sortingOrder = 8;
    return text;
}

// The scene driver, on one object with the player's aiming and the input that feeds it.
GamePlaySceneController* BuildDriver(engine::Engine& e, engine::Transform* root, LevelController* board) {
    engine::GameObject* driverObject = e.CreateGameObject("GamePlaySceneController", root);
    auto* driver = driverObject->AddComponent<GamePlaySceneController>();
    auto* player = driverObject->AddComponent<PlayerController>();
    auto* input = driverObject->AddComponent<InputController>();
    // These links are set by hand, and the driver's PlayerController must be set before
    // BuildAiming, which reads it back.
    driver->LevelController = board;
    driver->PlayerController = player;
    driver->SmallBallPrefab = templates::SmallBall();
    driver->BigBallPrefab = templates::BigBall();
    driver->ShootingBallCountText = Counter(e, root, "ShootingBallCountText");
    // The balls still waiting to launch: a glow on the launch point under their counter, shown
    // and hidden with it.
    auto* waiting = e.CreateGameObject("WaitingBallsGlow", driver->ShootingBallCountText->transform())
                        ->AddComponent<engine::ShapeRenderer>();
    waiting->shape.kind = engine::ShapeKind::Circle;
    waiting->shape.size = {0.34f, 0.34f};
    waiting->color = engine::Color(1, 1, 1, 0.55f);
    waiting->glow = 0.18f;
    waiting->glowOnly = true;
    waiting->sortingOrder = 7;
    // The glow is a child of the counter, so this offset is relative to it: it cancels the
    // counter's lift of kCounterOffsetY and keeps the glow at the launch point wherever the
    // counter moves.
    waiting->transform()->localPosition = {0, -layout::kCounterOffsetY, 0};
    driver->ReturningBallCountText = Counter(e, root, "ReturningBallCountText");
    // Input goes to the player, not to the driver, although all three share one object.
    input->PlayerController = player;
    return driver;
}

// The dotted aiming line and the ball marking where it ends, hidden until the player aims.
void BuildAiming(engine::Engine& e, engine::Transform* root, GamePlaySceneController* driver,
                 engine::Camera* camera) {
    auto* line = e.CreateGameObject("TargetLine", root)->AddComponent<TargetLineDisplayer>();
    engine::GameObject* marker = e.CreateGameObject("TargetBall", root);
    auto* markerLook = marker->AddComponent<engine::SpriteRenderer>();
    markerLook->sprite = "Ball";
    markerLook->size = {0.2f, 0.2f};
    markerLook->color = engine::Color(1, 1, 1, 0.9f);
    markerLook->sortingOrder = 4;
    auto* markerGlow =
        e.CreateGameObject("TargetGlow", marker->transform())->AddComponent<engine::ShapeRenderer>();
    // Same 0.2 size as the ball sprite and one order beneath it, 3 against 4, so the halo shows
    // around the ball without covering it.
    markerGlow->shape.kind = engine::ShapeKind::Circle;
    markerGlow->shape.size = {0.2f, 0.2f};
    markerGlow->glow = 0.16f;
    markerGlow->glowOnly = true;
    markerGlow->color = engine::Color(1, 1, 1, 0.8f);
    markerGlow->sortingOrder = 3;
    // Switching off the marker hides its child glow as well; the line object itself stays active
    // and can show the marker through TargetBall.
    marker->SetActive(false);
    line->TargetBall = marker->transform();
    PlayerController* player = driver->PlayerController;
    // The driver already points to the player; this is the link back, so each can reach the other.
    player->GamePlaySceneController = driver;
    player->TargetLineDisplayer = line;
    player->MainCamera = camera;
}

}  // namespace

// Returns the driver because the HUD and the warning overlay, built afterwards, attach to it. The
// root must be the inactive scene root, and the camera must already exist, since the player
// receives it here.
GamePlaySceneController* BuildGameplayBoard(engine::Engine& e, engine::Transform* root,
                                            engine::Camera* camera) {
    templates::BuildArena(e, root);
    BuildPools(e, root);
    auto* board = e.CreateGameObject("Board", root)->AddComponent<LevelController>();
    GamePlaySceneController* driver = BuildDriver(e, root, board);
    BuildAiming(e, root, driver, camera);
    return driver;
}

}  // namespace orbit
