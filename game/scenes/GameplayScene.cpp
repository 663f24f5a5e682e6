// The gameplay scene: camera, walls, floor, the warning and fail bands, the board, the scene
// driver with aiming and input, the pools, and the HUD.
#include "engine/core/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/GameplayPoolController.h"
#include "game/gameplay/GameplayProgressBar.h"
#include "game/gameplay/GameplayTemplates.h"
#include "game/gameplay/GameplayUI.h"
#include "game/gameplay/GameplayUltrawideScaler.h"
#include "game/gameplay/InputController.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/TargetLineDisplayer.h"
#include "game/scenes/Palette.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuilders.h"

namespace orbit {

namespace {

using namespace layout;

engine::TextMesh* Counter(engine::Engine& e, engine::Transform* parent, const char* name) {
    auto* text = e.CreateGameObject(name, parent)->AddComponent<engine::TextMesh>();
    text->size = 0.28f;
    text->sortingOrder = 8;
    return text;
}

engine::Button* HudButton(engine::Engine& e, engine::Transform* parent, const char* name, engine::Vec2 size,
                          engine::Vec2 position, engine::Color color, const char* label) {
    engine::Image* image = ui::MakeImage(e, name, parent, size, color, position);
    image->cornerRadius = size.y / 2;
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    if (label) ui::MakeText(e, std::string(name) + "Label", image->transform(), size, label, 44)->bold = true;
    return button;
}

}  // namespace

void BuildGameplayScene(engine::Engine& e) {
    templates::ConfigurePhysics(e);
    templates::DefineGameplaySprites(e);

    engine::GameObject* root = e.CreateGameObject("Gameplay");
    root->SetActive(false);  // wired first, woken together

    auto* camera = e.CreateGameObject("GameplayCamera", root->transform())->AddComponent<engine::Camera>();
    camera->transform()->localPosition = {0, kCameraCenterY, kCameraZ};
    camera->fieldOfView = kCameraFov;
    camera->backgroundColor = palette::kBackground;

    templates::BuildArena(e, root->transform());

    auto* pools = e.CreateGameObject("GameplayPool", root->transform())->AddComponent<GameplayPoolController>();
    pools->MiniTargetBallPrefab = templates::AimDot();
    pools->LaserPrefab = templates::LaserBeam();
    pools->GreenExplodeParticle = templates::ExplosionEffect(PooledObject::GreenExplodeParticle);
    pools->PurpleExplodeParticle = templates::ExplosionEffect(PooledObject::PurpleExplodeParticle);
    pools->RedExplodeParticle = templates::ExplosionEffect(PooledObject::RedExplodeParticle);

    auto* board = e.CreateGameObject("Board", root->transform())->AddComponent<LevelController>();

    engine::GameObject* driverObject = e.CreateGameObject("GamePlaySceneController", root->transform());
    auto* driver = driverObject->AddComponent<GamePlaySceneController>();
    auto* player = driverObject->AddComponent<PlayerController>();
    auto* input = driverObject->AddComponent<InputController>();
    driver->LevelController = board;
    driver->PlayerController = player;
    driver->SmallBallPrefab = templates::SmallBall();
    driver->BigBallPrefab = templates::BigBall();
    driver->ShootingBallCountText = Counter(e, root->transform(), "ShootingBallCountText");
    driver->ReturningBallCountText = Counter(e, root->transform(), "ReturningBallCountText");
    input->PlayerController = player;

    auto* line = e.CreateGameObject("TargetLine", root->transform())->AddComponent<TargetLineDisplayer>();
    engine::GameObject* marker = e.CreateGameObject("TargetBall", root->transform());
    auto* markerLook = marker->AddComponent<engine::SpriteRenderer>();
    markerLook->sprite = "Ball";
    markerLook->size = {0.2f, 0.2f};
    markerLook->color = engine::Color(1, 1, 1, 0.9f);
    markerLook->sortingOrder = 4;
    marker->SetActive(false);
    line->TargetBall = marker->transform();
    player->GamePlaySceneController = driver;
    player->TargetLineDisplayer = line;
    player->MainCamera = camera;

    // HUD.
    engine::Canvas* canvas = ui::MakeCanvas(e, "GameplayCanvas", 10, palette::kReferenceResolution, root->transform());
    engine::Transform* top = ui::MakeRect(e, "TopPanel", canvas->transform(), {1080, 240}, {0, 840})->transform();
    engine::Transform* bottom = ui::MakeRect(e, "BottomPanel", canvas->transform(), {1080, 200}, {0, -860})->transform();
    auto* hud = canvas->gameObject()->AddComponent<GameplayUI>();
    hud->GamePlaySceneController = driver;
    auto* pause = HudButton(e, top, "PauseButton", {120, 120}, {-450, 0}, palette::kPanelDark, "II");
    pause->onClick.Subscribe([hud] { hud->OnPauseButtonClicked(); });
    hud->CollectBallButton = HudButton(e, bottom, "CollectBallButton", {300, 120}, {-300, 0}, palette::kAccent, nullptr);
    hud->CollectBallButton->onClick.Subscribe([hud] { hud->OnCollectBallButtonClicked(); });
    hud->CollectBallSymbolImage =
        ui::MakeImage(e, "CollectBallSymbol", hud->CollectBallButton->transform(), {70, 70}, engine::Color::White());
    hud->CollectBallSymbolImage->cornerRadius = 35;
    hud->SpeedButton = HudButton(e, bottom, "SpeedButton", {300, 120}, {300, 0}, palette::kPanelDark, ">>");
    hud->SpeedButton->onClick.Subscribe([hud] { hud->OnSpeedButtonClicked(); });
    auto* speed = ui::MakeText(e, "TimeSpeedIndicator", bottom, {200, 80}, ">>", 56, {0, 0});
    auto* speedAnim = speed->gameObject()->AddComponent<engine::Animator>();
    engine::AnimationClip pulse;
    pulse.duration = 0.6f;
    pulse.loop = true;
    pulse.apply = [speed](engine::GameObject&, float t) { speed->color.a = 0.55f + 0.45f * std::abs(1 - 2 * t); };
    speedAnim->AddState("TimeSpeedAnim", pulse);
    hud->TimeSpeedAnimator = speedAnim;

    auto* progress = canvas->gameObject()->AddComponent<GameplayProgressBar>();
    progress->GamePlaySceneController = driver;
    engine::Image* track = ui::MakeImage(e, "ProgressTrack", top, {640, 40}, palette::kPanelDark, {40, 0});
    track->cornerRadius = 20;
    engine::Image* fill = ui::MakeImage(e, "ProgressMask", track->transform(), {0, 40}, palette::kAccent);
    fill->cornerRadius = 20;
    auto* fillRect = ui::Rect(fill->gameObject());
    fillRect->anchorMin = fillRect->anchorMax = {0, 0.5f};
    fillRect->pivot = {0, 0.5f};
    fillRect->SetAnchoredPosition({0, 0});
    // The bar's own units are the progress mask's (0…3823 wide, 252 high); the track shows it at
    // this scale.
    fillRect->localScale = {640.f / 3823.f, 40.f / 252.f, 1};
    progress->ProgressMask = fillRect;
    progress->CurrentLevelText = ui::MakeText(e, "CurrentLevelText", top, {120, 80}, "", 48, {-330, 0});
    progress->NextLevelText = ui::MakeText(e, "NextLevelText", top, {120, 80}, "", 48, {410, 0});
    progress->NextLevelBall = ui::MakeImage(e, "NextLevelBall", top, {90, 90}, palette::kAccent, {410, 0});
    progress->NextLevelBall->cornerRadius = 45;
    progress->NextLevelBall->color.a = 0.25f;

    // Warning overlay: a red wash over the lower board that pulses while a brick is close.
    engine::Image* warning = ui::MakeFullScreenImage(e, "WarningOverlay", canvas->transform(), palette::kWarning);
    warning->raycastTarget = false;
    warning->color.a = 0;
    auto* warningAnim = warning->gameObject()->AddComponent<engine::Animator>();
    engine::AnimationClip warn;
    warn.duration = 0.8f;
    warn.loop = true;
    warn.apply = [warning](engine::GameObject&, float t) { warning->color.a = 0.18f * (1 - std::abs(1 - 2 * t)); };
    warningAnim->AddState("Warning", warn);
    engine::AnimationClip rest;
    rest.duration = 0.3f;
    rest.apply = [warning](engine::GameObject&, float t) { warning->color.a *= (1 - t); };
    warningAnim->AddState("Default", rest);
    driver->WarningAnimator = warningAnim;

    auto* scaler = root->AddComponent<GameplayUltrawideScaler>();
    scaler->GameplayCamera = camera;
    scaler->TopPanel = ui::Rect(top->gameObject());
    scaler->BottomPanel = ui::Rect(bottom->gameObject());

    root->SetActive(true);
}

}  // namespace orbit
