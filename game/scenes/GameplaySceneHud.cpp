// The gameplay scene's HUD: the canvas with solid bands above and below the board, pause and the
// level's progress on top, collect and speed below the board.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/editor/LevelDesignerSceneController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/GameplayProgressBar.h"
#include "game/gameplay/GameplayUI.h"
#include "game/look/Palette.h"
#include "game/scenes/GameplaySceneParts.h"
#include "game/scenes/HudBackdrop.h"
#include "game/scenes/Icons.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/UltraWideScreenScaler.h"

namespace orbit {

namespace {

using namespace layout;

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

engine::Canvas* BuildCanvas(engine::Engine& e, engine::Transform* root, engine::Camera* camera) {
    engine::Canvas* canvas = ui::MakeCanvas(e, "GameplayCanvas", 10, palette::kReferenceResolution, root);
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
    return canvas;
}

void BuildPauseButton(engine::Engine& e, engine::Transform* top, GameplayUI* hud) {
    auto* pause = HudButton(e, top, "PauseButton", {116, 116}, {-446, 0}, palette::kPanelMid, nullptr);
    ui::MakePauseIcon(e, "PauseIcon", pause->transform(), 64, engine::Color::White());
    pause->onClick.Subscribe([hud] { hud->OnPauseButtonClicked(); });
}

void BuildCollectBallButton(engine::Engine& e, engine::Transform* bottom, GameplayUI* hud) {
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
}

// The speed button, and the pulsing arrows that show a turn running faster.
void BuildSpeedButton(engine::Engine& e, engine::Transform* bottom, GameplayUI* hud) {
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
}

// The level's progress: the points taken so far between the level's number and the next one's.
void BuildProgressBar(engine::Engine& e, engine::Canvas* canvas, engine::Transform* top,
                      GamePlaySceneController* driver) {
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
}

}  // namespace

GameplayHudPanels BuildGameplayHud(engine::Engine& e, engine::Transform* root, engine::Camera* camera,
                                   GamePlaySceneController* driver) {
    GameplayHudPanels panels;
    panels.canvas = BuildCanvas(e, root, camera);
    panels.top = ui::Rect(ui::MakeRect(e, "TopPanel", panels.canvas->transform(), {1080, 240}, {0, 840}));
    panels.bottom =
        ui::Rect(ui::MakeRect(e, "BottomPanel", panels.canvas->transform(), {1080, 200}, {0, -860}));
    auto* hud = panels.canvas->gameObject()->AddComponent<GameplayUI>();
    hud->SetDesignerEditorLevel = [](int level) { LevelDesignerSceneController::EditorLevel = level; };
    hud->GamePlaySceneController = driver;
    BuildPauseButton(e, panels.top, hud);
    BuildCollectBallButton(e, panels.bottom, hud);
    BuildSpeedButton(e, panels.bottom, hud);
    BuildProgressBar(e, panels.canvas, panels.top, driver);
    return panels;
}

}  // namespace orbit
