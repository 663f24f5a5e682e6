// The gameplay scene: camera, the board with its arena and driver, the HUD and the warning
// overlay, fitted to tall screens. Each step is built in its own file (GameplaySceneParts.h).
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/GameplayUltrawideScaler.h"
#include "game/look/Palette.h"
#include "game/scenes/GameplaySceneParts.h"
#include "game/scenes/GameplayTemplates.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuilders.h"

namespace orbit {

namespace {

engine::Camera* BuildCamera(engine::Engine& e, engine::Transform* root) {
    auto* camera = e.CreateGameObject("GameplayCamera", root)->AddComponent<engine::Camera>();
    camera->transform()->localPosition = {0, layout::kCameraCenterY, layout::kCameraZ};
    camera->fieldOfView = layout::kCameraFov;
    camera->backgroundColor = palette::kBackground;
    return camera;
}

// Tall screens: the camera shows more board and the HUD panels move apart.
void FitToTallScreens(engine::GameObject& root, engine::Camera* camera, const GameplayHudPanels& hud) {
    auto* scaler = root.AddComponent<GameplayUltrawideScaler>();
    scaler->GameplayCamera = camera;
    scaler->TopPanel = hud.top;
    scaler->BottomPanel = hud.bottom;
}

}  // namespace

void BuildGameplayScene(engine::Engine& e) {
    templates::ConfigurePhysics(e);
    templates::DefineGameplaySprites(e);

    engine::GameObject* root = e.CreateGameObject("Gameplay");
    root->SetActive(false);  // wired first, woken together

    engine::Camera* camera = BuildCamera(e, root->transform());
    GamePlaySceneController* driver = BuildGameplayBoard(e, root->transform(), camera);
    const GameplayHudPanels hud = BuildGameplayHud(e, root->transform(), camera, driver);
    BuildGameplayWarningOverlay(e, root->transform(), driver);
    FitToTallScreens(*root, camera, hud);

    root->SetActive(true);
}

}  // namespace orbit
