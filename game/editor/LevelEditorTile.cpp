/*
 * Keeps a cell's block and its selection mark in step: linking a block destroys the former one and
 * drops the selection, and only a brick can be selected. Where a mark object exists, its active
 * state is the selection; _selected is consulted only without one.
 */
#include "game/editor/LevelEditorTile.h"

#include "engine/core/Engine.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/WorldDrawable.h"
#include "game/gameplay/BlockController.h"
#include "game/gameplay/GameplayLayout.h"

namespace orbit {

namespace {

void SetMarkRenderers(engine::GameObject* mark, bool on) {
    if (!mark) return;
    for (auto* drawable : mark->GetComponents<engine::WorldDrawable>()) drawable->SetEnabled(on);
}

}  // namespace

int LevelEditorTile::Layer() {
    static const int layer = [] {
        engine::LayerMask::SetLayerName(kLayer, kLayerName);
        return kLayer;
    }();
    return layer;
}

void LevelEditorTile::Init(int x, int y) {
    X = x;
    Y = y;
    transform()->localPosition = {x * layout::kCellPitch, y * layout::kCellPitch + layout::kRowZeroOffset, 0};
}

void LevelEditorTile::SetLinkedblockController(BlockController* block) {
    if (BlockController* old = LinkedBlockController.Get()) {
        if (SelectSprite) SelectSprite->SetActive(false);
        _selected = false;
        // Relinking the same block drops the selection but must not destroy the block.
        if (old != block) gameObject()->engine().Destroy(old->gameObject());
    }
    LinkedBlockController = block;
}

bool LevelEditorTile::TriggerSelect() {
    BlockController* block = LinkedBlockController.Get();
    const bool markActive = selected();
    const bool answer = block && block->IsBrick() && !markActive;
    // Show(false) may have switched the drawables off, so a new selection turns them on again.
    if (answer) SetMarkRenderers(SelectSprite, true);
    if (SelectSprite) SelectSprite->SetActive(answer);
    _selected = answer;
    return answer;
}

void LevelEditorTile::Show(bool visible) {
    // Only the drawables change, because selected() reads the mark's active state.
    SetMarkRenderers(SelectSprite, visible);
}

bool LevelEditorTile::selected() const {
    return SelectSprite ? SelectSprite->activeSelf() : _selected;
}

}  // namespace orbit
