#pragma once
// The editor's grid: 189 tiles, columns −4…4 and rows −4…16, keyed "column,row". Opening a
// level builds its record's blocks on the tiles; scrolling moves the whole grid down by rows so
// the higher rows come into view.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "protocol/LevelDTO.h"

namespace orbit {

class BlockController;
class BlockPrefabController;
class LevelEditorTile;

using LevelEditorTileTemplate = std::function<LevelEditorTile*(engine::Transform* parent)>;

class LevelEditorController : public engine::Component {
public:
    static constexpr int kTileCount = 189;

    // Scene configuration.
    engine::Transform* TileParent = nullptr;
    LevelEditorTileTemplate LevelEditorTilePrefab;
    // Set by the scene or a test when the registry is not the template source.
    BlockPrefabController* blockTemplates = nullptr;

    bool WantsUpdate() const override { return false; }
    void Awake() override;

    // Opens a level: the stored override first, then the shipped record; an empty grid when
    // neither exists (or the record does not parse, which is logged).
    void Init(int level);
    void SetStep(int step);
    // Puts a record's blocks on the emptied grid (opening a level, undo and redo).
    void Build(const protocol::LevelDTO& record);

    // A fresh block of the type standing on the tile (a brick at 1 point in the open level's
    // colour band); Empty clears the tile. The block made, or null.
    BlockController* PlaceBlock(LevelEditorTile* tile, protocol::BlockType type, int health = 1);
    // The record of what stands on the grid now (level number, version 0, blocks in child order).
    protocol::LevelDTO ToRecord() const;
    // Empties every tile.
    void Clear();

    LevelEditorTile* GetTile(int x, int y) const;
    static std::string TileKey(int x, int y);
    // Halves go to the even neighbour, as the saved cells are rounded.
    static int RoundHalfEven(double value);

    int level() const { return _level; }
    const std::map<std::string, LevelEditorTile*>& tiles() const { return _tilesDictionary; }

private:
    void CreateGrid();

    BlockPrefabController* _blockPrefabController = nullptr;
    int _level = 0;
    std::map<std::string, LevelEditorTile*> _tilesDictionary;
};

}  // namespace orbit
