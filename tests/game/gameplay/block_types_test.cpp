// The block-type table: every block type of the level record makes its own block, with the
// behaviour, the sprites and the symbol of its row.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/LaserBlockController.h"
#include "game/gameplay/RandomBlockController.h"
#include "tests/game/gameplay/GameplayFixture.h"

using namespace orbit;
using testing_support::GameplayWorld;

namespace {

// Sorts the types by behaviour: bricks are solid, while lasers and randomizers are triggers that
// carry a symbol.
enum class Kind { Brick, Laser, Randomizer };

// One row of expectations. The two direction flags are compared for lasers alone, so the other
// rows can leave them at false.
struct Expected {
    BlockType type;
    Kind kind;
    const char* symbol;  // specials only
    bool vertical = false, horizontal = false;
};

// Written out by hand and not derived from the game's table, so a changed or swapped row there
// shows up as a mismatch. A new block type needs a row here too, or these tests will not look at
// it.
const Expected kEveryType[] = {
    {BlockType::Brick, Kind::Brick, ""},
    {BlockType::TriBrick1, Kind::Brick, ""},
    {BlockType::TriBrick2, Kind::Brick, ""},
    {BlockType::TriBrick3, Kind::Brick, ""},
    {BlockType::TriBrick4, Kind::Brick, ""},
    {BlockType::HorizontalLaser, Kind::Laser, "↔", false, true},
    {BlockType::VerticalLaser, Kind::Laser, "↕", true, false},
    {BlockType::FullLaser, Kind::Laser, "✚", true, true},
    {BlockType::Randomizer, Kind::Randomizer, "?"},
    {BlockType::CircleBrick1, Kind::Brick, ""},
    {BlockType::CircleBrick2, Kind::Brick, ""},
    {BlockType::CircleBrick3, Kind::Brick, ""},
    {BlockType::CircleBrick4, Kind::Brick, ""},
    {BlockType::FullCircleBrick, Kind::Brick, ""},
};

}  // namespace

TEST(BlockTypes, EachTypeHasExactlyOneRow) {
    // Inserting into the set fails for a type already seen, which exposes a duplicate row. The set
    // then holds each type once, so it can also answer whether a type is missing.
    std::set<BlockType> seen;
    for (const BlockTypeRow& row : orbit::templates::BlockTypes())
        EXPECT_TRUE(seen.insert(row.type).second) << "two rows for type " << static_cast<int>(row.type);
    // Catches what the first loop cannot: a table that lacks a type altogether has no duplicates
    // and would pass it.
    for (const Expected& e : kEveryType) EXPECT_EQ(seen.count(e.type), 1u) << static_cast<int>(e.type);
}

TEST(BlockTypes, EveryTypeMakesItsBlockWithItsBehaviourAndLook) {
    GameplayWorld w;
    auto& sprites = w.e.Extension<engine::SpriteLibrary>();
    for (const Expected& e : kEveryType) {
        // The same checks run for each type, so the type's number is attached to failures to tell
        // which pass of the loop they came from.
        SCOPED_TRACE(static_cast<int>(e.type));
        BlockTemplate make = w.templates->GetBlockPrefab(e.type);
        // The template is called on the next line, so an empty one has to end the test here. The
        // remaining types then go unchecked in that run.
        ASSERT_TRUE(make);
        BlockController* block = make(w.board->transform());
        ASSERT_NE(block, nullptr);
        engine::GameObject* go = block->gameObject();
        EXPECT_EQ(block->BlockType, e.type);
        EXPECT_EQ(block->IsBrick(), e.kind == Kind::Brick);
        ASSERT_NE(go->GetComponent<engine::Collider2D>(), nullptr);
        // Balls bounce off bricks and pass through the specials.
        EXPECT_EQ(go->GetComponent<engine::Collider2D>()->isTrigger(), e.kind != Kind::Brick);
        auto* body = go->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(sprites.Has(body->sprite)) << body->sprite;
        if (e.kind == Kind::Brick) {
            EXPECT_EQ(go->name, "Brick");
            auto* brick = static_cast<BrickController*>(block);
            // The brick must hold the very renderer found on its root object, because the board
            // tests read a brick's colour through this pointer.
            EXPECT_EQ(brick->MeshRenderer, body);
            EXPECT_NE(brick->HeathText, nullptr);
            engine::Transform* look = go->transform()->Find("BrickLook");
            ASSERT_NE(look, nullptr);
            // The squash target is the child that holds the face, not the root object that carries
            // the collider.
            EXPECT_EQ(brick->HitSquash, look);
            auto* face = look->Find("BrickFace")->gameObject()->GetComponent<engine::SpriteRenderer>();
            EXPECT_TRUE(sprites.Has(face->sprite)) << face->sprite;
            // Bricks end here. The name, symbol and behaviour checks below apply to the specials,
            // which is why the symbol column stays empty for bricks.
            continue;
        }
        EXPECT_EQ(go->name, "Special");
        engine::Transform* symbol = go->transform()->Find("SpecialSymbol");
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->gameObject()->GetComponent<engine::TextMesh>()->text, e.symbol);
        if (e.kind == Kind::Laser) {
            auto* laser = go->GetComponent<LaserBlockController>();
            ASSERT_NE(laser, nullptr);
            EXPECT_EQ(laser->SpriteRenderer, body);
            // Both flags are compared, not just the one that is set, so a vertical laser that also
            // fires sideways fails here.
            EXPECT_EQ(laser->Vertical, e.vertical);
            EXPECT_EQ(laser->Horizontal, e.horizontal);
        } else {
            auto* randomizer = go->GetComponent<RandomBlockController>();
            ASSERT_NE(randomizer, nullptr);
            EXPECT_EQ(randomizer->SpriteRenderer, body);
            EXPECT_EQ(go->tag, "RandomBooster");  // what a ball crossing it looks for
        }
    }
}
