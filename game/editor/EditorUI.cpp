/*
 * Turns pointer presses and panel buttons into changes of the level grid. A press is resolved to a
 * tile, which then either receives the palette's block or has its selection toggled, depending on
 * the mode. Code that changes blocks takes a record of the grid first and compares afterwards, so
 * the history holds real changes; undo and redo rebuild the grid from those records. Init has to
 * run before presses, undo or redo have an effect.
 */
#include "game/editor/EditorUI.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/backend/NetworkController.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/core/SceneNames.h"
#include "game/editor/CreateModePanelUI.h"
#include "game/editor/EditModePanelUI.h"
#include "game/editor/LevelDesignerSceneController.h"
#include "game/editor/LevelEditorController.h"
#include "game/editor/LevelEditorTile.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/LevelLookup.h"
#include "game/ui/ZentraUtil.h"
#include "protocol/EditorDTO.h"

namespace orbit {

namespace {

constexpr float kRayDepth = 10.f;
constexpr float kRayLength = 100.f;
const engine::Vec2 kRayDirection{1, 1};

}  // namespace

// Leaves both pointers alone when there is no registry yet, so it can be called again: Start and
// SaveLevel retry while the network controller is null.
void EditorUI::TakeControllers() {
    ControllerManager* registry = ControllerManager::Instance();
    if (!registry) return;
    _blockPrefabController = registry->BlockPrefabController;
    _networkController = registry->NetworkController;
}

void EditorUI::Awake() {
    TakeControllers();
}

void EditorUI::Start() {
    if (!_networkController) TakeControllers();
    // Nothing below row 0 of the scroll: down starts disabled.
    if (DownButton && _scrollStep <= 0) DownButton->interactable = false;
}

void EditorUI::Init(int level, const std::string& username) {
    // Steps from a level opened earlier would rebuild that level's grid under this level's number.
    _history.Clear();
    UpdateHistoryButtons();
    _level = level;
    _username = username;
    if (LevelName) LevelName->text = "Level " + std::to_string(level);
    _isInited = true;
    OnCreateModeClicked();
}

void EditorUI::OnCreateModeClicked() {
    _editorMode = EditorMode::CreateMode;
    if (CreatePanel) CreatePanel->gameObject()->SetActive(true);
    if (EditPanel) EditPanel->gameObject()->SetActive(false);
    // The list itself is kept, so OnEditModeClicked can show the same tiles as selected again.
    for (auto& tile : _selectedLevelTiles)
        if (tile) tile->Show(false);
}

void EditorUI::OnEditModeClicked() {
    _editorMode = EditorMode::EditMode;
    if (EditPanel) EditPanel->gameObject()->SetActive(true);
    if (CreatePanel) CreatePanel->gameObject()->SetActive(false);
    for (auto& tile : _selectedLevelTiles)
        if (tile) tile->Show(true);
}

// Both bounds are exclusive. On a screen 1000 pixels high the area runs from 110 to 860, or from
// 180 to 790 when tall, so a press at 150 counts on the first and not on the second.
bool EditorUI::IsInEditorArea(float y, float height, bool tallScreen) {
    if (tallScreen) return 0.18f * height < y && y < 0.79f * height;
    return 0.11f * height < y && y < 0.86f * height;
}

LevelEditorTile* EditorUI::TileAt(engine::Vec2 pixel) const {
    engine::Engine& e = gameObject()->engine();
    const float height = static_cast<float>(e.screen.height);
    const bool tall = ZentraUtil::IsUltraWideRatio(ZentraUtil::MeasureScreen());
    if (!IsInEditorArea(pixel.y, height, tall)) return nullptr;
    if (e.Extension<engine::EventSystem>().IsPointerOverUI(pixel)) return nullptr;
    const engine::Camera* camera = Camera ? Camera : engine::Camera::Main(e);
    if (!camera) return nullptr;
    const engine::Vec3 world = camera->ScreenToWorldPoint(pixel, kRayDepth);
    // The shift makes a mask with a single bit set, so the ray tests the tiles' layer and
    // colliders on other layers cannot take the hit.
    const engine::RaycastHit2D hit = e.Extension<engine::PhysicsWorld>().Raycast(
        {world.x, world.y}, kRayDirection, kRayLength, 1 << LevelEditorTile::Layer());
    if (!hit || !hit.collider) return nullptr;
    return hit.collider->gameObject()->GetComponent<LevelEditorTile>();
}

void EditorUI::Update() {
    if (!_isInited) return;
    engine::Engine& e = gameObject()->engine();
    engine::Input& input = e.Extension<engine::Input>();
    // One chain, so a frame runs redo or undo but not both.
    if (input.GetKeyDown({'z', true, true}))
        OnRedoClicked();
    else if (input.GetKeyDown({'z', true, false}))
        OnUndoClicked();
    if (!input.GetPointerDown()) return;
    // A press that began on a control is the control's.
    if (e.Extension<engine::EventSystem>().IsPointerOverUI()) return;
    if (LevelEditorTile* tile = TileAt(input.pointerPosition())) OnTileClicked(tile);
}

// Also sweeps out references whose tile no longer exists.
void EditorUI::RemoveFromSelection(LevelEditorTile* tile) {
    std::erase_if(_selectedLevelTiles,
                  [tile](const engine::Ref<LevelEditorTile>& t) { return !t || t == tile; });
}

void EditorUI::OnTileClicked(LevelEditorTile* tile) {
    if (!tile || !LevelEditorController) return;
    if (_editorMode == EditorMode::EditMode) {
        // The tile's own answer decides: true puts it in the list, false takes it out, which keeps
        // the list in step with the tiles' state.
        if (tile->TriggerSelect())
            _selectedLevelTiles.emplace_back(tile);
        else
            RemoveFromSelection(tile);
        return;
    }
    // The block is about to change, and a later EditSelectedBricks must not set hit points on
    // whatever replaces it.
    RemoveFromSelection(tile);
    const protocol::BlockType type =
        CreatePanel ? CreatePanel->SelectedBlockType() : protocol::BlockType::Empty;
    // Has to be taken before PlaceBlock, as the old grid cannot be read back afterwards.
    const protocol::LevelDTO before = LevelEditorController->ToRecord();
    LevelEditorController->PlaceBlock(tile, type);
    RecordChange(before);
}

// Compares the JSON text of both records. An action that leaves the text the same adds no undo
// step and, just as important, does not wipe the redo steps.
void EditorUI::RecordChange(const protocol::LevelDTO& before) {
    if (!LevelEditorController) return;
    if (engine::json::ToJson(before) == engine::json::ToJson(LevelEditorController->ToRecord())) return;
    _history.Record(before);
    UpdateHistoryButtons();
}

void EditorUI::UpdateHistoryButtons() {
    if (UndoButton) UndoButton->interactable = _history.CanUndo();
    if (RedoButton) RedoButton->interactable = _history.CanRedo();
}

// Callers check LevelEditorController first. The rebuild is not passed to RecordChange, because
// the history has already moved the current grid to its other stack.
void EditorUI::Restore(const protocol::LevelDTO& record) {
    // The selection belongs to blocks that are about to be rebuilt.
    DeselectAllTiles();
    LevelEditorController->Build(record);
    UpdateHistoryButtons();
}

void EditorUI::OnUndoClicked() {
    if (!_isInited || !LevelEditorController) return;
    // The current grid goes in so that redo can return to it; with nothing to undo the result is
    // empty and the grid stays untouched.
    if (auto back = _history.Undo(LevelEditorController->ToRecord())) Restore(*back);
}

void EditorUI::OnRedoClicked() {
    if (!_isInited || !LevelEditorController) return;
    if (auto again = _history.Redo(LevelEditorController->ToRecord())) Restore(*again);
}

// The whole selection makes one undo step, since the record is taken once before the loop and
// compared once after it.
void EditorUI::EditSelectedBricks(int health) {
    const protocol::LevelDTO before =
        LevelEditorController ? LevelEditorController->ToRecord() : protocol::LevelDTO{};
    for (auto& tile : _selectedLevelTiles) {
        if (!tile) continue;
        // A selected tile may hold another kind of block or none; the cast then gives null and the
        // tile is passed over.
        auto* brick = dynamic_cast<BrickController*>(tile->LinkedBlockController.Get());
        if (!brick) continue;
        brick->Health = health;
        brick->UpdateColor(false);
        brick->UpdateHealthText();
    }
    RecordChange(before);
}

// Uses the same toggle as a click, so it relies on each listed tile being selected and listed
// once; a tile listed twice would end up selected again.
void EditorUI::DeselectAllTiles() {
    for (auto& tile : _selectedLevelTiles)
        if (tile) tile->TriggerSelect();
    _selectedLevelTiles.clear();
}

void EditorUI::OnScrollUpClicked() {
    _scrollStep += 1;
    if (LevelEditorController) LevelEditorController->SetStep(_scrollStep);
    if (DownButton) DownButton->interactable = true;
    // Step 10 leaves the button on and step 11, the value of kMaxScrollStep, turns it off. The
    // limit is kept through the button's state, not by clamping the step.
    if (UpButton && _scrollStep > 10) UpButton->interactable = false;
}

void EditorUI::OnScrollDownClicked() {
    _scrollStep -= 1;
    if (LevelEditorController) LevelEditorController->SetStep(_scrollStep);
    if (UpButton) UpButton->interactable = true;
    if (DownButton && _scrollStep <= 0) DownButton->interactable = false;
}

void EditorUI::OnSaveClicked() {
    SaveLevel();
}

std::string EditorUI::SaveLevel() {
    protocol::LevelDTO record;
    if (LevelEditorController) record = LevelEditorController->ToRecord();
    // The number comes from the open level, whatever the grid's record says. The same text is then
    // stored and uploaded, and the upload goes ahead even when there is no device store.
    record.level = _level;
    record.version = 0;
    const std::string json = engine::json::ToJson(record);
    if (engine::KeyValueStore* store = engine::DeviceStore::Get()) {
        store->SetString(LevelStoreKey(_level), json);
        // A designer's work is on disk once saved, whatever happens to the game next.
        store->Save();
    } else {
        engine::Log::Error("EditorUI: no device store; level " + std::to_string(_level) + " was not saved");
    }
    if (!_networkController) TakeControllers();
    if (_networkController)
        _networkController->SaveEditorLevelRequest(_username,
                                                   {protocol::LevelEditorSaveDTO::From(_level, json)});
    return json;
}

void EditorUI::OnPlayClicked() {
    // Saved before the scene changes, so the record stored under this number is the grid as it
    // stands now.
    SaveLevel();
    GamePlaySceneController::EditorLevel = _level;
    gameObject()->engine().LoadScene(scenes::kGameplayScene);
}

void EditorUI::OnExitClicked() {
    // Zero makes the designer scene's Start show its menu instead of reopening a level.
    LevelDesignerSceneController::EditorLevel = 0;
    ControllerManager* registry = ControllerManager::Instance();
    if (registry && registry->SceneLoadingController)
        registry->SceneLoadingController->OpenScene(scenes::kLevelDesigner);
    else
        gameObject()->engine().LoadScene(scenes::kLevelDesigner);
}

}  // namespace orbit
