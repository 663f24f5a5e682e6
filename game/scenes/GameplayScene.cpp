// The gameplay scene: camera, walls, floor, the warning and fail bands, the board, the scene
// driver with aiming and input, the pools, and the HUD.
#include <cmath>
#include <memory>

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
#include "game/scenes/GameplayTemplates.h"
#include "game/gameplay/GameplayUI.h"
#include "game/gameplay/GameplayUltrawideScaler.h"
#include "game/gameplay/InputController.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/TargetLineDisplayer.h"
#include "game/scenes/HudBackdrop.h"
#include "game/scenes/Icons.h"
#include "game/look/Palette.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/UltraWideScreenScaler.h"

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
    if (label) {
        engine::Text* text =
            ui::MakeText(e, std::string(name) + "Label", image->transform(), size, label, 44);
        text->bold = true;
        text->raycastTarget = false;
    }
    return button;
}

// A level number on a disc: the level being played on the left of the bar, the next one on the
// right (that disc lights up when the board is cleared).
engine::Text* LevelNumber(engine::Engine& e, engine::Transform* parent, const char* name, engine::Vec2 at,
                          engine::Color color) {
    engine::Text* text = ui::MakeText(e, name, parent, {110, 80}, "", 46, at);
    text->bold = true;
    text->color = color;
    text->wrap = false;
    return text;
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

    auto* pools =
        e.CreateGameObject("GameplayPool", root->transform())->AddComponent<GameplayPoolController>();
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
    auto* markerGlow =
        e.CreateGameObject("TargetGlow", marker->transform())->AddComponent<engine::ShapeRenderer>();
    markerGlow->shape.kind = engine::ShapeKind::Circle;
    markerGlow->shape.size = {0.2f, 0.2f};
    markerGlow->glow = 0.16f;
    markerGlow->glowOnly = true;
    markerGlow->color = engine::Color(1, 1, 1, 0.8f);
    markerGlow->sortingOrder = 3;
    marker->SetActive(false);
    line->TargetBall = marker->transform();
    player->GamePlaySceneController = driver;
    player->TargetLineDisplayer = line;
    player->MainCamera = camera;

    // HUD: pause and the level's progress on top, collect and speed below the board.
    engine::Canvas* canvas =
        ui::MakeCanvas(e, "GameplayCanvas", 10, palette::kReferenceResolution, root->transform());
    // Tall phones keep the HUD's width and get more room between the panels.
    auto* tall = canvas->gameObject()->AddComponent<UltraWideScreenScaler>();
    tall->CanvasScaler = canvas->gameObject()->GetComponent<engine::CanvasScaler>();
    tall->UltraWideReferanceResolution = {1080, 2340};
    // Solid bands above and below the board, behind the panels.
    auto* backdrop = canvas->gameObject()->AddComponent<HudBackdrop>();
    backdrop->Camera = camera;
    backdrop->Canvas = canvas;
    backdrop->TopWorldY = kTopWallY;
    backdrop->BottomWorldY = kFloorY - 0.3f;
    for (bool upper : {true, false}) {
        engine::Image* band = ui::MakeImage(e, upper ? "HudTopBand" : "HudBottomBand", canvas->transform(),
                                            {0, 0}, palette::kBackground);
        engine::RectTransform* r = ui::Rect(band->gameObject());
        r->anchorMin = {0, upper ? 1.f : 0.f};
        r->anchorMax = {1, upper ? 1.f : 0.f};
        r->pivot = {0.5f, upper ? 1.f : 0.f};
        r->sizeDelta = {0, 0};
        r->SetAnchoredPosition({0, 0});
        band->raycastTarget = false;
        (upper ? backdrop->Top : backdrop->Bottom) = r;
    }
    engine::Transform* top =
        ui::MakeRect(e, "TopPanel", canvas->transform(), {1080, 240}, {0, 840})->transform();
    engine::Transform* bottom =
        ui::MakeRect(e, "BottomPanel", canvas->transform(), {1080, 200}, {0, -860})->transform();
    auto* hud = canvas->gameObject()->AddComponent<GameplayUI>();
    hud->GamePlaySceneController = driver;
    auto* pause = HudButton(e, top, "PauseButton", {116, 116}, {-446, 0}, palette::kPanelMid, nullptr);
    ui::MakePauseIcon(e, "PauseIcon", pause->transform(), 64, engine::Color::White());
    pause->onClick.Subscribe([hud] { hud->OnPauseButtonClicked(); });

    hud->CollectBallButton =
        HudButton(e, bottom, "CollectBallButton", {300, 120}, {-300, 0}, palette::kAccent, nullptr);
    hud->CollectBallButton->onClick.Subscribe([hud] { hud->OnCollectBallButtonClicked(); });
    // The symbol is one image (the HUD fades it with the button): a wedge of a disc that reads
    // as an arrow pointing down to the floor.
    hud->CollectBallSymbolImage = ui::MakeImage(e, "CollectBallSymbol", hud->CollectBallButton->transform(),
                                                {96, 96}, palette::kTextOnAccent, {0, -22});
    hud->CollectBallSymbolImage->cornerRadius = 48;
    hud->CollectBallSymbolImage->type = engine::ImageType::Filled;
    hud->CollectBallSymbolImage->fillMethod = engine::ImageFillMethod::Radial360;
    hud->CollectBallSymbolImage->fillOrigin = 2;
    hud->CollectBallSymbolImage->fillAmount = 0.25f;
    hud->CollectBallSymbolImage->raycastTarget = false;
    ui::Rect(hud->CollectBallSymbolImage->gameObject())->localRotation = 45;

    hud->SpeedButton = HudButton(e, bottom, "SpeedButton", {300, 120}, {300, 0}, palette::kPanelMid, "▶▶");
    hud->SpeedButton->onClick.Subscribe([hud] { hud->OnSpeedButtonClicked(); });
    auto* speed = ui::MakeText(e, "TimeSpeedIndicator", bottom, {200, 90}, "▶▶", 64, {0, 0});
    speed->bold = true;
    speed->color = palette::kAccent;
    speed->raycastTarget = false;
    auto* speedAnim = speed->gameObject()->AddComponent<engine::Animator>();
    engine::AnimationClip pulse;
    pulse.duration = 0.6f;
    pulse.loop = true;
    pulse.apply = [speed](engine::GameObject& go, float t) {
        const float wave = std::abs(1 - 2 * t);
        speed->color.a = 0.55f + 0.45f * wave;
        const float s = 1.f + 0.08f * wave;
        go.transform()->localScale = {s, s, 1};
    };
    speedAnim->AddState("TimeSpeedAnim", pulse);
    hud->TimeSpeedAnimator = speedAnim;

    auto* progress = canvas->gameObject()->AddComponent<GameplayProgressBar>();
    progress->GamePlaySceneController = driver;
    engine::Image* track =
        ui::MakeImage(e, "ProgressTrack", top, {620, 44}, palette::kBackgroundDeep, {40, 0});
    track->cornerRadius = 22;
    engine::Image* fill = ui::MakeImage(e, "ProgressMask", track->transform(), {107, 252}, palette::kAccent);
    // The bar's own units are the progress mask's (0…3823 wide, 252 high); the track shows it at
    // this scale, inset a little inside the track.
    fill->cornerRadius = 126;
    auto* fillRect = ui::Rect(fill->gameObject());
    fillRect->anchorMin = fillRect->anchorMax = {0, 0.5f};
    fillRect->pivot = {0, 0.5f};
    fillRect->SetAnchoredPosition({4, 0});
    fillRect->localScale = {612.f / 3823.f, 36.f / 252.f, 1};
    progress->ProgressMask = fillRect;
    ui::MakeDisc(e, "CurrentLevelDisc", top, 96, palette::kAccent, {-310, 0});
    progress->CurrentLevelText = LevelNumber(e, top, "CurrentLevelText", {-310, 0}, palette::kTextOnAccent);
    ui::MakeDisc(e, "NextLevelDiscBack", top, 96, palette::kPanelMid, {390, 0});
    progress->NextLevelBall = ui::MakeImage(e, "NextLevelBall", top, {96, 96}, palette::kAccent, {390, 0});
    progress->NextLevelBall->cornerRadius = 48;
    progress->NextLevelBall->color.a = 0.25f;
    progress->NextLevelBall->raycastTarget = false;
    progress->NextLevelText = LevelNumber(e, top, "NextLevelText", {390, 0}, engine::Color::White());

    // Warning overlay: a red glow rising from the floor that pulses while a brick is close; the
    // two states fade one whole group of bands.
    engine::GameObject* warning = e.CreateUIObject("WarningOverlay", canvas->transform());
    ui::Rect(warning)->Stretch();
    auto* warningGroup = warning->AddComponent<engine::CanvasGroup>();
    warningGroup->alpha = 0;
    warningGroup->blocksRaycasts = false;
    constexpr int kWarningBands = 6;
    for (int i = 0; i < kWarningBands; ++i) {
        engine::Image* band = ui::MakeImage(e, "WarningBand", warning->transform(), {0, 0},
                                            palette::WithAlpha(palette::kDanger, 0.11f));
        band->raycastTarget = false;
        auto* r = ui::Rect(band->gameObject());
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 0.42f * static_cast<float>(kWarningBands - i) / kWarningBands};
        r->sizeDelta = {0, 0};
        r->SetAnchoredPosition({0, 0});
    }
    for (int side = 0; side < 2; ++side) {
        engine::Image* glow = ui::MakeImage(e, "WarningSide", warning->transform(), {0, 0},
                                            palette::WithAlpha(palette::kDanger, 0.18f));
        glow->raycastTarget = false;
        auto* r = ui::Rect(glow->gameObject());
        r->anchorMin = {side == 0 ? 0.f : 0.985f, 0};
        r->anchorMax = {side == 0 ? 0.015f : 1.f, 1};
        r->sizeDelta = {0, 0};
        r->SetAnchoredPosition({0, 0});
    }
    auto* warningAnim = warning->AddComponent<engine::Animator>();
    engine::AnimationClip warn;
    warn.duration = 0.8f;
    warn.loop = true;
    warn.apply = [warningGroup](engine::GameObject&, float t) {
        warningGroup->alpha = 0.35f + 0.65f * (1 - std::abs(1 - 2 * t));
    };
    warningAnim->AddState("Warning", warn);
    engine::AnimationClip rest;
    rest.duration = 0.3f;
    auto fadeFrom = std::make_shared<float>(0.f);
    rest.apply = [warningGroup, fadeFrom](engine::GameObject&, float t) {
        if (t <= 0) *fadeFrom = warningGroup->alpha;  // cross-fade from wherever the pulse was
        warningGroup->alpha = *fadeFrom * (1 - t);
    };
    warningAnim->AddState("Default", rest);
    driver->WarningAnimator = warningAnim;

    auto* scaler = root->AddComponent<GameplayUltrawideScaler>();
    scaler->GameplayCamera = camera;
    scaler->TopPanel = ui::Rect(top->gameObject());
    scaler->BottomPanel = ui::Rect(bottom->gameObject());

    root->SetActive(true);
}

}  // namespace orbit
