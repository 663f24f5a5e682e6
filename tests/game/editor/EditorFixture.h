#pragma once
// The booted game in the level designer: the scene's driver, the editor HUD and the grid, with
// helpers that press the real pointer on a tile and read what stands on it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/InputField.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/editor/CreateModePanelUI.h"
#include "game/editor/EditModePanelUI.h"
#include "game/editor/EditorUI.h"
#include "game/editor/LevelDesignerSceneController.h"
#include "game/editor/LevelEditorController.h"
#include "game/editor/LevelEditorTile.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "tests/support/game/HeadlessGame.h"

namespace editor_tests {

using namespace orbit;

struct EditorFixture : ::testing::Test {
    testing_support::HeadlessGame game;
    LevelDesignerSceneController* designer = nullptr;
    EditorUI* editor = nullptr;
    LevelEditorController* grid = nullptr;

    void SetUp() override { ASSERT_TRUE(game.RunUntilScene("MenuScene")); }
    void TearDown() override {
        LevelDesignerSceneController::EditorLevel = 0;
        GamePlaySceneController::EditorLevel = 0;
    }

    engine::KeyValueStore& Store() { return *engine::DeviceStore::Get(); }

    // Opens the designer through the scene loader, as the settings popup does.
    void EnterDesigner() {
        ControllerManager::Instance()->SceneLoadingController->OpenScene("LevelDesigner");
        ASSERT_TRUE(game.RunUntilScene("LevelDesigner"));
        game.Seconds(0.6);  // the loader's dark overlay fades out and lets the pointer through
        designer = game.engine().FindObjectOfType<LevelDesignerSceneController>();
        editor = game.engine().FindObjectOfType<EditorUI>();
        grid = game.engine().FindObjectOfType<LevelEditorController>();
        ASSERT_NE(designer, nullptr);
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(grid, nullptr);
    }
    // Types into the menu's fields and presses "open level".
    void TypeAndOpen(const std::string& name, const std::string& level) {
        designer->UsernameInputField->SetText(name);
        designer->LevelInputField->SetText(level);
        designer->OnOpenLevelClicked();
        game.app().Frame();
    }
    void Open(int level, const std::string& name = "designer") {
        EnterDesigner();
        TypeAndOpen(name, std::to_string(level));
        ASSERT_TRUE(editor->isInited());
    }

    LevelEditorTile* Tile(int x, int y) { return grid->GetTile(x, y); }
    // The screen pixel (from the bottom-left) of a tile's centre.
    engine::Vec2 PixelOf(LevelEditorTile* tile) {
        return engine::Camera::Main(game.engine())->WorldToScreenPoint(tile->transform()->position());
    }
    // A real press and release of the pointer on a tile's centre.
    void TapTile(int x, int y) {
        const engine::Vec2 p = PixelOf(Tile(x, y));
        auto& input = game.engine().Extension<engine::Input>();
        input.Press(p.x, p.y);
        game.app().Frame();
        input.Release(p.x, p.y);
        game.app().Frame();
    }
    void SelectEntry(int entry) { editor->CreatePanel->OnSelectBlockClicked(entry); }
    BlockController* BlockOn(int x, int y) { return Tile(x, y)->LinkedBlockController.Get(); }
    BrickController* BrickOn(int x, int y) { return dynamic_cast<BrickController*>(BlockOn(x, y)); }
};

}  // namespace editor_tests
