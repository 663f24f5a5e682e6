#pragma once
// The editor's HUD and its pointer: create mode places the palette's block on the tile under the
// pointer (the eraser clears it), edit mode selects bricks whose hit points the edit panel sets.
// Scrolls the grid by rows, saves the level as the stored override of its number (and uploads
// it), starts a test play and leaves the editor.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/editor/EditorHistory.h"
#include "protocol/LevelDTO.h"

namespace engine {
class Button;
class Camera;
class Text;
}  // namespace engine

namespace orbit {

class BlockPrefabController;
class CreateModePanelUI;
class EditModePanelUI;
class LevelEditorController;
class LevelEditorTile;
class NetworkController;

enum class EditorMode { CreateMode = 0, EditMode = 1 };

class EditorUI : public engine::Component {
public:
    static constexpr int kMaxScrollStep = 11;

    // Scene configuration.
    engine::Text* LevelName = nullptr;
    orbit::LevelEditorController* LevelEditorController = nullptr;
    CreateModePanelUI* CreatePanel = nullptr;
    EditModePanelUI* EditPanel = nullptr;
    engine::Button* UpButton = nullptr;
    engine::Button* DownButton = nullptr;
    engine::Button* UndoButton = nullptr;
    engine::Button* RedoButton = nullptr;
    engine::Camera* Camera = nullptr;  // the grid's camera; the main camera when unset

    void Awake() override;
    void Start() override;
    void Update() override;

    void Init(int level, const std::string& username);

    void OnCreateModeClicked();
    void OnEditModeClicked();
    void OnSaveClicked();
    void OnPlayClicked();
    void OnExitClicked();
    void OnScrollUpClicked();
    void OnScrollDownClicked();
    // Undo and redo of grid changes (place, erase, replace, hit points): buttons, Ctrl+Z and
    // Ctrl+Shift+Z. Beyond the classic editor.
    void OnUndoClicked();
    void OnRedoClicked();

    // Stores the grid as the level's record and uploads it; the stored JSON text.
    std::string SaveLevel();
    void EditSelectedBricks(int health);
    void DeselectAllTiles();

    // What a press at this screen pixel (from the bottom-left) does: the tile it lands on, or
    // null outside the editor area.
    LevelEditorTile* TileAt(engine::Vec2 pixel) const;
    // Is a pixel row (from the bottom of a screen `height` tall) inside the editor area?
    static bool IsInEditorArea(float y, float height, bool tallScreen);
    void OnTileClicked(LevelEditorTile* tile);

    int level() const { return _level; }
    int scrollStep() const { return _scrollStep; }
    bool isInited() const { return _isInited; }
    EditorMode editorMode() const { return _editorMode; }
    const std::string& username() const { return _username; }
    const std::vector<engine::Ref<LevelEditorTile>>& selectedLevelTiles() const {
        return _selectedLevelTiles;
    }
    const EditorHistory& history() const { return _history; }

private:
    void TakeControllers();
    void RemoveFromSelection(LevelEditorTile* tile);
    // Keeps `before` for undo when the grid changed since.
    void RecordChange(const protocol::LevelDTO& before);
    void Restore(const protocol::LevelDTO& record);
    void UpdateHistoryButtons();

    BlockPrefabController* _blockPrefabController = nullptr;
    NetworkController* _networkController = nullptr;
    int _level = 0;
    int _scrollStep = 0;
    std::string _username;
    bool _isInited = false;
    EditorMode _editorMode = EditorMode::CreateMode;
    std::vector<engine::Ref<LevelEditorTile>> _selectedLevelTiles;
    EditorHistory _history;
};

}  // namespace orbit
