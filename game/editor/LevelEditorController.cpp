/*
 * Builds the editor's tile grid and translates between a level record and live block objects. Init
 * looks a level up and hands its record to Build, which makes each block from a template, sets it
 * in its cell and links it to the tile there; PlaceBlock does this for a single tile. ToRecord
 * goes the other way and reads cells from the blocks' local positions, not from the tiles. Blocks
 * are children of this component's transform, and Awake must run first because it finds the
 * templates and makes the grid.
 */
#include "game/editor/LevelEditorController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/ControllerManager.h"
#include "game/editor/LevelEditorTile.h"
#include "game/gameplay/BlockPrefabController.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/LevelLookup.h"

namespace orbit {

namespace {

// ToRecord inverts this formula and LevelEditorTile::Init repeats it, so all three have to change
// together or blocks are saved in the wrong cells.
engine::Vec3 CellCentre(int x, int y) {
    return {x * layout::kCellPitch, y * layout::kCellPitch + layout::kRowZeroOffset, 0};
}

}  // namespace

// The map sorts these keys as text, so walking the tiles does not follow the grid: "0,10" comes
// before "0,2".
std::string LevelEditorController::TileKey(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

// Works from the floor, so negative values follow the same rule: 2.5 gives 2, 3.5 gives 4, and
// -1.5 has floor -2 with rest 0.5, which is even and stays -2.
int LevelEditorController::RoundHalfEven(double value) {
    const double down = std::floor(value);
    const double rest = value - down;
    double rounded = down;
    if (rest > 0.5)
        rounded = down + 1;
    else if (rest == 0.5)
        rounded = std::fmod(down, 2.0) == 0 ? down : down + 1;
    return static_cast<int>(rounded);
}

void LevelEditorController::Awake() {
    // Templates set by the scene win over the registry's. The pointer may still be null
    // afterwards, which Build and PlaceBlock check for.
    _blockPrefabController = blockTemplates;
    if (!_blockPrefabController)
        if (auto* registry = ControllerManager::Instance())
            _blockPrefabController = registry->BlockPrefabController;
    CreateGrid();
}

void LevelEditorController::CreateGrid() {
    if (!LevelEditorTilePrefab) {
        engine::Log::Error("LevelEditorController: no tile template; the grid stays empty");
        return;
    }
    // Without a TileParent the tiles become siblings of the blocks, which is why loops over the
    // children test for a block component.
    engine::Transform* parent = TileParent ? TileParent : transform();
    for (int y = layout::kMinRow; y <= layout::kMaxRow; ++y)
        for (int x = layout::kMinColumn; x <= layout::kMaxColumn; ++x) {
            LevelEditorTile* tile = LevelEditorTilePrefab(parent);
            if (!tile) continue;
            _tilesDictionary[TileKey(x, y)] = tile;
            tile->Init(x, y);
        }
}

LevelEditorTile* LevelEditorController::GetTile(int x, int y) const {
    auto it = _tilesDictionary.find(TileKey(x, y));
    return it == _tilesDictionary.end() ? nullptr : it->second;
}

void LevelEditorController::Clear() {
    // Unlinking also destroys the block each tile held; the tiles themselves stay.
    for (auto& [key, tile] : _tilesDictionary) tile->SetLinkedblockController(nullptr);
    // Blocks that stand on no tile (a record with cells off the grid) go as well.
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->GetComponent<BlockController>())
            gameObject()->engine().Destroy(child->gameObject());
}

void LevelEditorController::Init(int level) {
    // Emptied before the lookup, so a level without a usable record still opens as an empty grid
    // under its own number.
    Clear();
    _level = level;
    auto record = LookUpLevel(level);
    if (!record.ok()) {
        // No record at all is an empty level to start from; one that does not parse is worth a line.
        if (record.error().find("does not parse") != std::string::npos)
            engine::Log::Warning("LevelEditorController: " + record.error() + "; the grid opens empty");
        return;
    }
    Build(*record);
}

void LevelEditorController::Build(const protocol::LevelDTO& record) {
    // Needed for callers that come here directly rather than through Init.
    Clear();
    if (!_blockPrefabController) {
        engine::Log::Error("LevelEditorController: no block templates; level " + std::to_string(_level) +
                           " cannot be shown");
        return;
    }
    for (const protocol::BlockDTO& block : record.blocks) {
        BlockTemplate make = _blockPrefabController->GetBlockPrefab(block.GetBlockType());
        // Calling an empty std::function throws, so the template is tested first.
        BlockController* made = make ? make(transform()) : nullptr;
        if (!made) {
            engine::Log::Warning("LevelEditorController: block type " + std::to_string(block.type) +
                                 " has no template; left out");
            continue;
        }
        // Set as a local position, so the cell is right even while the grid is scrolled. It must
        // precede the brick's Init, which reads the position to decide whether the brick starts
        // hidden.
        made->transform()->localPosition = CellCentre(block.x, block.y);
        // If two records share a cell, the later block replaces the earlier one. A block off the
        // grid is kept as a child, so ToRecord still writes it out.
        if (LevelEditorTile* tile = GetTile(block.x, block.y))
            tile->SetLinkedblockController(made);
        else
            engine::Log::Warning("LevelEditorController: a block stands off the grid at " +
                                 TileKey(block.x, block.y));
        if (made->IsBrick()) static_cast<BrickController*>(made)->Init(block.health);
    }
    // Bands compare against Health, so they are set after Init. Blocks already replaced or cleared
    // can still be among the children and are passed over.
    for (engine::Transform* child : transform()->children())
        if (auto* brick = child->gameObject()->GetComponent<BrickController>();
            brick && !child->gameObject()->destroyRequested())
            brick->SetColorLimits(record.level);
}

BlockController* LevelEditorController::PlaceBlock(LevelEditorTile* tile, protocol::BlockType type,
                                                   int health) {
    if (!tile) return nullptr;
    if (type == protocol::BlockType::Empty) {
        tile->SetLinkedblockController(nullptr);
        return nullptr;
    }
    BlockTemplate make =
        _blockPrefabController ? _blockPrefabController->GetBlockPrefab(type) : BlockTemplate{};
    BlockController* made = make ? make(transform()) : nullptr;
    if (!made) {
        // The tile has not been relinked yet, so a missing template leaves its present block in
        // place.
        engine::Log::Warning("LevelEditorController: block type " + std::to_string(static_cast<int>(type)) +
                             " has no template");
        return nullptr;
    }
    // The tile's world position already includes any scrolling.
    made->transform()->SetPosition(tile->transform()->position());
    if (made->IsBrick()) {
        auto* brick = static_cast<BrickController*>(made);
        brick->Init(health);
        brick->SetColorLimits(_level);
    }
    tile->SetLinkedblockController(made);
    return made;
}

void LevelEditorController::SetStep(int step) {
    // The offset counts from the unscrolled grid and does not add up over calls: step 3 puts y at
    // three pitches below zero.
    transform()->SetPosition({0, step * -layout::kCellPitch, transform()->position().z});
}

protocol::LevelDTO LevelEditorController::ToRecord() const {
    protocol::LevelDTO record;
    record.level = _level;
    record.version = 0;
    for (engine::Transform* child : transform()->children()) {
        engine::GameObject* go = child->gameObject();
        if (go->destroyRequested()) continue;  // erased or replaced this frame
        auto* block = go->GetComponent<BlockController>();
        if (!block) continue;
        const engine::Vec3 local = child->localPosition;
        protocol::BlockDTO dto;
        dto.type = static_cast<std::int32_t>(block->BlockType);
        // Rounding absorbs float error: a block at 2.9999 pitches is saved in column 3. Local
        // positions keep the scroll step out of the result.
        dto.x = RoundHalfEven(static_cast<double>(local.x) / layout::kCellPitch);
        dto.y = RoundHalfEven((static_cast<double>(local.y) - layout::kRowZeroOffset) / layout::kCellPitch);
        dto.health = block->IsBrick() ? static_cast<BrickController*>(block)->Health : 0;
        record.blocks.push_back(dto);
    }
    return record;
}

}  // namespace orbit
