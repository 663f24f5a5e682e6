#pragma once
// One cell of the editor's grid: its column and row, the block standing on it, and the mark
// shown while it is selected for editing hit points.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace orbit {

class BlockController;

class LevelEditorTile : public engine::Component {
public:
    // The physics layer the pointer's ray looks for; named when the grid is made.
    static constexpr int kLayer = 13;
    static constexpr const char* kLayerName = "EditorTile";
    // Names the layer (once per process) and answers its number.
    static int Layer();

    std::int32_t X = 0;
    std::int32_t Y = 0;
    engine::Ref<BlockController> LinkedBlockController;
    engine::GameObject* SelectSprite = nullptr;  // scene configuration: the mark, a child of the tile
    bool WantsUpdate() const override { return false; }

    // Remembers the cell and stands the tile at its centre.
    void Init(int x, int y);
    // Links a block (or none), destroying the block that stood here before.
    void SetLinkedblockController(BlockController* block);
    // Selects an unselected brick tile and deselects a selected one; anything else stays
    // unselected. True when the tile is selected now.
    bool TriggerSelect();
    // Shows or hides the mark of a selected tile without changing the selection.
    void Show(bool visible);

    bool selected() const;

private:
    bool _selected = false;
};

}  // namespace orbit
