/*
 * Keeps the palette's selected entry, its block type and the visible highlight in step. Start()
 * and later clicks both go through OnSelectBlockClicked(), so the panel begins on entry 0, the
 * eraser.
 */
#include "game/editor/CreateModePanelUI.h"

#include "engine/core/GameObject.h"

namespace orbit {

using protocol::BlockType;

BlockType CreateModePanelUI::GetBlockTypeFromOrder(int entry) {
    // The order must match SelectObjects, since one index serves both. If kEntryCount grows
    // without a new value here, the extra places are silently zero-initialised.
    static constexpr BlockType kPalette[kEntryCount] = {
        BlockType::Empty,           BlockType::Brick,        BlockType::TriBrick1,
        BlockType::TriBrick2,       BlockType::TriBrick3,    BlockType::TriBrick4,
        BlockType::FullCircleBrick, BlockType::CircleBrick1, BlockType::CircleBrick2,
        BlockType::CircleBrick3,    BlockType::CircleBrick4, BlockType::HorizontalLaser,
        BlockType::VerticalLaser,   BlockType::FullLaser,    BlockType::Randomizer,
    };
    if (entry < 0 || entry >= kEntryCount) return BlockType::Empty;
    return kPalette[entry];
}

void CreateModePanelUI::Start() {
    OnSelectBlockClicked(0);
}

void CreateModePanelUI::OnSelectBlockClicked(int entry) {
    _selectedBlockType = GetBlockTypeFromOrder(entry);
    // The number is stored unchecked: entry 20 gives the Empty type and no highlight, yet
    // selectedEntry() returns 20.
    _selectedEntry = entry;
    for (engine::GameObject* highlight : SelectObjects)
        if (highlight) highlight->SetActive(false);
    if (entry >= 0 && entry < static_cast<int>(SelectObjects.size()) && SelectObjects[entry])
        SelectObjects[entry]->SetActive(true);
}

}  // namespace orbit
