// The level designer in the booted game: the open-level menu and its bad input, the grid opening
// a stored level, placing, replacing and erasing with the real pointer, hit points of selected
// bricks, scrolling, and a save that then drives gameplay.
#include <gtest/gtest.h>

#include <unistd.h>
#include "engine/json/Json.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

#include "game/editor/WinnabilityCheck.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelLookup.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/editor/EditorFixture.h"

using namespace orbit;
using editor_tests::EditorFixture;
using protocol::BlockType;

namespace {

// Leaves the version at its default. Each block is given as column, row, type and points, so {2,
// 7, 0, 30} is a brick on column 2, row 7 with 30 points.
LevelDTO Record(int level, std::vector<BlockDTO> blocks) {
    LevelDTO l;
    l.level = level;
    l.blocks = std::move(blocks);
    return l;
}

}  // namespace

// The 189 tiles are 9 columns, -4 to 4, times 21 rows, -4 to 16. The two keys looked up last lie
// one step outside, to the right and below.
TEST_F(EditorFixture, TheGridHas189TilesKeyedByColumnAndRowAtTheirCells) {
    EnterDesigner();
    ASSERT_EQ(grid->tiles().size(), 189u);
    // The key is the column, a comma and the row without spaces; at() throws when it is missing,
    // which fails the test here.
    LevelEditorTile* corner = grid->tiles().at("-4,16");
    EXPECT_EQ(corner->X, -4);
    EXPECT_EQ(corner->Y, 16);
    // Cells are 0.715 apart and the rows are lifted by 0.135, so this corner stands at x = -2.86
    // and y = 11.575.
    EXPECT_NEAR(corner->transform()->position().x, -4 * 0.715f, 1e-5f);
    EXPECT_NEAR(corner->transform()->position().y, 16 * 0.715f + 0.135f, 1e-5f);
    EXPECT_EQ(grid->tiles().count("5,0"), 0u);
    EXPECT_EQ(grid->tiles().count("0,-5"), 0u);
    EXPECT_TRUE(designer->MenuPanel->activeSelf()) << "no level to reopen: the menu shows";
}

TEST_F(EditorFixture, AStoredLevelOpensWithItsStoredBlocksNotTheShippedOnes) {
    // Stored before the designer opens the level, because opening is when the record is read.
    // Level 12 also has a shipped record, so the test can tell which of the two won.
    StoreLevelOverride(12,
                       Record(12, {{2, 7, 0, 30}, {-1, 3, static_cast<int>(BlockType::VerticalLaser), 0}}));
    Open(12);
    EXPECT_FALSE(designer->MenuPanel->activeSelf());
    EXPECT_EQ(editor->LevelName->text, "Level 12");
    ASSERT_NE(BrickOn(2, 7), nullptr);
    EXPECT_EQ(BrickOn(2, 7)->Health, 30);
    ASSERT_NE(BlockOn(-1, 3), nullptr);
    EXPECT_EQ(BlockOn(-1, 3)->BlockType, BlockType::VerticalLaser);
    int blocks = 0;
    // Counts over the whole grid, since a shipped block left on some other tile would pass the two
    // checks above.
    for (auto& [key, tile] : grid->tiles()) blocks += tile->LinkedBlockController ? 1 : 0;
    EXPECT_EQ(blocks, 2) << "only the stored record's blocks";
}

TEST_F(EditorFixture, WithoutAStoredRecordTheShippedOneOpensAndALevelWithNoneOpensEmpty) {
    auto shipped = LookUpLevel(12);
    ASSERT_TRUE(shipped.ok());
    Open(12);
    // Reads the grid back into a record. The comparison goes by index, so the blocks must also
    // come out in the order of the shipped record.
    const LevelDTO shown = grid->ToRecord();
    ASSERT_EQ(shown.blocks.size(), shipped->blocks.size());
    for (std::size_t i = 0; i < shown.blocks.size(); ++i) {
        EXPECT_EQ(shown.blocks[i].x, shipped->blocks[i].x);
        EXPECT_EQ(shown.blocks[i].y, shipped->blocks[i].y);
        EXPECT_EQ(shown.blocks[i].type, shipped->blocks[i].type);
        EXPECT_EQ(shown.blocks[i].health, shipped->blocks[i].health);
    }
    EXPECT_FALSE(Store().HasKey("Level-12")) << "opening stores nothing";
    // The editor and the grid are each told the level; changing only one would leave them on
    // different levels.
    editor->Init(9000, "designer");
    grid->Init(9000);
    game.app().Frame();
    EXPECT_TRUE(grid->ToRecord().blocks.empty());
}

TEST_F(EditorFixture, PlacingReplacingAndErasingWithThePointer) {
    Open(12);
    // Empties the grid but keeps level 12 open, and the colour bands below depend on that level.
    grid->Clear();
    game.app().Frame();
    EXPECT_EQ(editor->CreatePanel->selectedEntry(), 0) << "the palette starts on the eraser";
    EXPECT_EQ(editor->CreatePanel->SelectedBlockType(), BlockType::Empty);
    EXPECT_TRUE(editor->CreatePanel->SelectObjects[0]->activeSelf());

    SelectEntry(1);
    EXPECT_FALSE(editor->CreatePanel->SelectObjects[0]->activeSelf());
    TapTile(0, 2);
    BrickController* brick = BrickOn(0, 2);
    ASSERT_NE(brick, nullptr);
    // A brick from the palette starts with one point, which is within level 12 and therefore
    // green.
    EXPECT_EQ(brick->Health, 1);
    EXPECT_EQ(brick->MeshRenderer->color, BrickController::kGreenColor);
    // The band follows the open level: 13 points is above 12, 25 above twice 12.
    brick->Health = 13;
    brick->UpdateColor(false);
    EXPECT_EQ(brick->MeshRenderer->color, BrickController::kPurpleColor);
    brick->Health = 25;
    brick->UpdateColor(false);
    EXPECT_EQ(brick->MeshRenderer->color, BrickController::kRedColor);

    // A Ref turns empty when its object is destroyed; a raw pointer would be left dangling and
    // could not be tested.
    engine::Ref<BlockController> first(BlockOn(0, 2));
    SelectEntry(12);  // the vertical laser replaces the brick
    TapTile(0, 2);
    EXPECT_FALSE(first) << "the replaced block is destroyed";
    ASSERT_NE(BlockOn(0, 2), nullptr);
    EXPECT_EQ(BlockOn(0, 2)->BlockType, BlockType::VerticalLaser);

    // Entry 0 is the eraser, so the same tap that placed a block now takes it away.
    SelectEntry(0);
    TapTile(0, 2);
    EXPECT_EQ(BlockOn(0, 2), nullptr);
    EXPECT_TRUE(grid->ToRecord().blocks.empty());
}

// The place in the array is the entry number. Other tests rely on these numbers: 0 erases, 1
// places a brick, 11 a horizontal laser and 12 a vertical one.
TEST_F(EditorFixture, ThePaletteMapsItsFifteenEntriesAndNothingElse) {
    const BlockType expected[] = {
        BlockType::Empty,           BlockType::Brick,        BlockType::TriBrick1,
        BlockType::TriBrick2,       BlockType::TriBrick3,    BlockType::TriBrick4,
        BlockType::FullCircleBrick, BlockType::CircleBrick1, BlockType::CircleBrick2,
        BlockType::CircleBrick3,    BlockType::CircleBrick4, BlockType::HorizontalLaser,
        BlockType::VerticalLaser,   BlockType::FullLaser,    BlockType::Randomizer};
    for (int entry = 0; entry < 15; ++entry)
        EXPECT_EQ(CreateModePanelUI::GetBlockTypeFromOrder(entry), expected[entry]) << entry;
    // One past either end falls back to Empty, so an unknown entry acts as the eraser and never
    // places a block.
    EXPECT_EQ(CreateModePanelUI::GetBlockTypeFromOrder(15), BlockType::Empty);
    EXPECT_EQ(CreateModePanelUI::GetBlockTypeFromOrder(-1), BlockType::Empty);
}

TEST_F(EditorFixture, SelectedBricksTakeTheEnteredHitPointsAndRecolourAtOnce) {
    // Four bricks and a laser share row 1. Three bricks get selected, the one on column 3 stays
    // out as the control, and the laser stands between them to be refused.
    StoreLevelOverride(12, Record(12, {{-2, 1, 0, 1},
                                       {0, 1, 0, 1},
                                       {2, 1, 0, 1},
                                       {3, 1, 0, 1},
                                       {1, 1, static_cast<int>(BlockType::HorizontalLaser), 0}}));
    Open(12);
    // In edit mode a tap selects what stands on the tile instead of placing the palette's block.
    editor->OnEditModeClicked();
    TapTile(-2, 1);
    TapTile(0, 1);
    TapTile(2, 1);
    TapTile(1, 1);  // a laser: nothing to select
    ASSERT_EQ(editor->selectedLevelTiles().size(), 3u);
    EXPECT_FALSE(Tile(1, 1)->selected());
    // Asked directly, without the pointer: the result is false when there is no brick to select.
    EXPECT_FALSE(Tile(1, 1)->TriggerSelect()) << "a laser cannot be selected";
    EXPECT_FALSE(Tile(4, 4)->TriggerSelect()) << "nor can an empty tile";

    // 25 is more than twice the level number 12, so the bricks must turn red.
    editor->EditPanel->NumberField->SetText("25");
    editor->EditPanel->OnOkClicked();
    for (int x : {-2, 0, 2}) {
        EXPECT_EQ(BrickOn(x, 1)->Health, 25) << x;
        EXPECT_EQ(BrickOn(x, 1)->MeshRenderer->color, BrickController::kRedColor) << "at once, no fade";
    }
    EXPECT_EQ(BrickOn(3, 1)->Health, 1) << "an unselected brick keeps its points";

    // Text that is not a plain number sets the points to 0 instead of being ignored. Even a
    // leading space counts as bad here, although the menu's level field forgives spaces.
    for (const std::string bad : {"abc", "12x", "-5", " 4"}) {
        editor->EditPanel->NumberField->SetText(bad);
        editor->EditPanel->OnOkClicked();
        EXPECT_EQ(BrickOn(0, 1)->Health, 0) << bad;
        // Puts the points back to 7, so that the next 0 can only come from the next bad text. The
        // last round also leaves the 7 that the empty field must not change.
        editor->EditSelectedBricks(7);
    }
    EXPECT_EQ(EditModePanelUI::ParseHealth("99999999999"), 0) << "too big for a brick";
    // The largest value a 32-bit int holds is still accepted as it stands.
    EXPECT_EQ(EditModePanelUI::ParseHealth("2147483647"), 2147483647);
    editor->EditPanel->NumberField->SetText("");
    editor->EditPanel->OnOkClicked();
    EXPECT_EQ(BrickOn(0, 1)->Health, 7) << "an empty field changes nothing";

    // Tapping a selected brick again deselects it; "deselect all" clears the rest.
    TapTile(2, 1);
    // The second tap on column 2 took it out of the selection, leaving columns -2 and 0.
    EXPECT_EQ(editor->selectedLevelTiles().size(), 2u);
    EXPECT_FALSE(Tile(2, 1)->SelectSprite->activeSelf());
    editor->EditPanel->OnDeselectAllClicked();
    EXPECT_TRUE(editor->selectedLevelTiles().empty());
    EXPECT_FALSE(Tile(-2, 1)->SelectSprite->activeSelf());
}

TEST_F(EditorFixture, CreateModeHidesTheMarksAndAPlacementDropsTheTileFromTheSelection) {
    StoreLevelOverride(12, Record(12, {{0, 1, 0, 5}, {1, 1, 0, 5}}));
    Open(12);
    editor->OnEditModeClicked();
    TapTile(0, 1);
    TapTile(1, 1);
    // Being selected and being drawn are separate: the sprite's object is active while the tile is
    // selected, and its drawable is enabled only while the marks are shown.
    auto* mark = Tile(0, 1)->SelectSprite->GetComponent<engine::WorldDrawable>();
    editor->OnCreateModeClicked();
    EXPECT_FALSE(editor->EditPanel->gameObject()->activeSelf());
    EXPECT_TRUE(editor->CreatePanel->gameObject()->activeSelf());
    EXPECT_TRUE(Tile(0, 1)->SelectSprite->activeSelf()) << "still selected";
    EXPECT_FALSE(mark->enabled()) << "but its mark hidden";
    SelectEntry(1);
    TapTile(0, 1);
    // Two tiles were selected; the one that got a new block has left the selection, because the
    // brick it was selected for is gone.
    EXPECT_EQ(editor->selectedLevelTiles().size(), 1u);
    editor->OnEditModeClicked();
    // The tile that kept its brick shows its mark again without being tapped.
    EXPECT_TRUE(Tile(1, 1)->SelectSprite->GetComponent<engine::WorldDrawable>()->enabled());
}

TEST_F(EditorFixture, ScrollingStopsAtElevenRowsUpAndAtTheBottom) {
    Open(12);
    EXPECT_FALSE(editor->DownButton->interactable);
    EXPECT_TRUE(editor->UpButton->interactable);
    // After click i the step is i. The up button stays usable through step 10 and goes off at 11,
    // while the down button is usable from the first step on.
    for (int i = 1; i <= 11; ++i) {
        editor->UpButton->Click();
        EXPECT_EQ(editor->scrollStep(), i);
        EXPECT_EQ(editor->UpButton->interactable, i <= 10) << i;
        EXPECT_TRUE(editor->DownButton->interactable);
    }
    // Scrolling up moves the grid down by one cell a step: 11 times 0.715 is 7.865 below its
    // start.
    EXPECT_NEAR(grid->transform()->position().y, 11 * -0.715f, 1e-5f);
    EXPECT_FALSE(editor->UpButton->Click()) << "a disabled button takes no click";
    EXPECT_EQ(editor->scrollStep(), 11);
    // Here i is the step reached after the click, so the down button must go off exactly when it
    // gets to 0.
    for (int i = 10; i >= 0; --i) {
        editor->DownButton->Click();
        EXPECT_EQ(editor->DownButton->interactable, i > 0) << i;
    }
    EXPECT_EQ(editor->scrollStep(), 0);
    EXPECT_TRUE(editor->UpButton->interactable);
    EXPECT_NEAR(grid->transform()->position().y, 0, 1e-5f);
}

TEST_F(EditorFixture, TheRayFindsTheTileUnderThePointerAlsoWhenScrolled) {
    Open(12);
    // Each scroll lowers the grid by one row, so looking one row higher each time keeps the tested
    // tiles at the same place on the screen, inside the editor area.
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(editor->TileAt(PixelOf(Tile(-4, 0 + step))), Tile(-4, 0 + step));
        EXPECT_EQ(editor->TileAt(PixelOf(Tile(4, 5 + step))), Tile(4, 5 + step));
        // Just inside a tile's lower-left corner still finds that tile, not its up-right neighbour.
        engine::Vec3 corner = Tile(1, 1 + step)->transform()->position() + engine::Vec3{-0.33f, -0.33f, 0};
        // The corner is 0.33 from the centre, a little less than half the 0.715 pitch, 0.3575, so
        // it still belongs to this tile.
        EXPECT_EQ(editor->TileAt(engine::Camera::Main(game.engine())->WorldToScreenPoint(corner)),
                  Tile(1, 1 + step));
        editor->OnScrollUpClicked();
        game.app().Frame();
    }
    // Over the HUD strips nothing is clicked.
    const float h = static_cast<float>(game.engine().screen.height);
    // 5 and 95 percent of the height lie in the strips on both the tall and the normal screen
    // shape, so the result does not depend on the window.
    EXPECT_EQ(editor->TileAt({270, h * 0.05f}), nullptr);
    EXPECT_EQ(editor->TileAt({270, h * 0.95f}), nullptr);
}

TEST_F(EditorFixture, TheEditorAreaBoundsOnBothScreenShapes) {
    // The height passed is 1000, so y reads as thousandths of the screen. The area runs from 110
    // to 860 normally and from 180 to 790 on a tall screen, and a point exactly on a bound is
    // outside.
    struct Case {
        float y;
        bool tall, inside;
    } cases[] = {{110.f, false, false}, {111.f, false, true}, {859.f, false, true}, {860.f, false, false},
                 {180.f, true, false},  {181.f, true, true},  {790.f, true, false}, {789.f, true, true}};
    for (const Case& c : cases) EXPECT_EQ(EditorUI::IsInEditorArea(c.y, 1000, c.tall), c.inside) << c.y;
}

TEST_F(EditorFixture, SavedCellsRoundHalvesToEven) {
    // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. std::round
    // would give 3 for 2.5 and -1 for -0.5, so it cannot stand in for this.
    struct Case {
        double in;
        int out;
    } cases[] = {{2.0, 2}, {2.4999, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {6.9999, 7}, {-3.2, -3}};
    for (const Case& c : cases) EXPECT_EQ(LevelEditorController::RoundHalfEven(c.in), c.out) << c.in;
}

TEST_F(EditorFixture, ABrickSavedOnColumn2Row7DrivesGameplayForThatLevel) {
    Open(12);
    grid->Clear();
    SelectEntry(1);
    // Row 7 stands above the editor area until the grid is scrolled four rows.
    TapTile(2, 7);
    // The tap did reach the row's pixel, but a point outside the editor area hits no tile, so
    // nothing was placed.
    EXPECT_EQ(BlockOn(2, 7), nullptr);
    // Row 7 stands at 5.14 and four steps lower it by 2.86 to 2.28, the height at which row 3
    // stands unscrolled.
    for (int i = 0; i < 4; ++i) editor->OnScrollUpClicked();
    TapTile(2, 7);
    ASSERT_NE(BrickOn(2, 7), nullptr);
    editor->OnSaveClicked();  // saving while scrolled saves the grid's own cells
    auto stored = engine::json::FromJson<LevelDTO>(Store().GetString("Level-12"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->level, 12);
    EXPECT_EQ(stored->version, 0);
    ASSERT_EQ(stored->blocks.size(), 1u);
    EXPECT_EQ(stored->blocks[0].x, 2);
    // Had the save used the place on the screen, this would read 3.
    EXPECT_EQ(stored->blocks[0].y, 7);
    EXPECT_EQ(stored->blocks[0].type, 0);
    EXPECT_EQ(stored->blocks[0].health, 1);

    // The same record is what the level plays from now on, in a test play and in the game.
    editor->OnPlayClicked();
    game.app().Frame();
    ASSERT_EQ(game.engine().activeScene(), "GameplayScene");
    // This static carries the level across the scene change; the fixture's TearDown resets it so
    // that it does not reach the next test.
    EXPECT_EQ(GamePlaySceneController::EditorLevel, 12);
    game.app().Frame();
    auto* board = game.engine().FindObjectOfType<LevelController>();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->bricks().size(), 1u);
    // The board uses the same cell formula as the editor's grid: column 2 is at x = 1.43 and row 7
    // at y = 5.14, measured from the board itself.
    EXPECT_NEAR(board->bricks()[0]->transform()->localPosition.x, 2 * 0.715f, 1e-5f);
    EXPECT_NEAR(board->bricks()[0]->transform()->localPosition.y, 7 * 0.715f + 0.135f, 1e-5f);
    // The shipped record of level 12 is now passed over in favour of the stored one.
    EXPECT_EQ(LookUpLevel(12)->blocks.size(), 1u);
}

TEST_F(EditorFixture, TheTestPlaysPauseComesBackToTheSameLevel) {
    StoreLevelOverride(21, Record(21, {{0, 2, 0, 4}}));
    Open(21);
    editor->OnPlayClicked();
    game.app().Frame();
    game.app().Frame();
    ASSERT_EQ(game.engine().activeScene(), "GameplayScene");
    ASSERT_TRUE(game.engine().Find("PauseButton"));
    // During a test play this button leads straight back to the designer, which the scene check
    // below confirms.
    game.engine().Find("PauseButton")->GetComponent<engine::Button>()->Click();
    game.app().Frame();
    game.app().Frame();
    ASSERT_EQ(game.engine().activeScene(), "LevelDesigner");
    // The designer's scene was left and built anew, so the fixture's pointers refer to destroyed
    // objects; each one has to be looked up again before use.
    auto* back = game.engine().FindObjectOfType<EditorUI>();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isInited());
    EXPECT_EQ(back->level(), 21);
    // The name Open typed by default; it has survived the trip without being typed again.
    EXPECT_EQ(back->username(), "designer");
    EXPECT_FALSE(game.engine().FindObjectOfType<LevelDesignerSceneController>()->MenuPanel->activeSelf());
    grid = game.engine().FindObjectOfType<LevelEditorController>();
    ASSERT_NE(grid->GetTile(0, 2)->LinkedBlockController.Get(), nullptr);

    // Exit goes back to the menu of the designer, which forgets the level.
    engine::Ref<EditorUI> leaving(back);
    // The scene has the same name before and after the exit, so the Ref going empty is what proves
    // that it was really reloaded.
    back->OnExitClicked();
    game.Seconds(1.2);  // the loader fades out, reloads the designer and fades in
    EXPECT_FALSE(leaving);
    EXPECT_EQ(LevelDesignerSceneController::EditorLevel, 0);
    EXPECT_TRUE(game.engine().FindObjectOfType<LevelDesignerSceneController>()->MenuPanel->activeSelf());
}

TEST_F(EditorFixture, TheMenuRefusesBadNamesAndLevelsAndKeepsWhatIsStored) {
    // Stored before the designer opens, because the name field is filled on entering.
    Store().SetString(keys::kLevelEditorUsername, "keeper");
    StoreLevelOverride(5, Record(5, {{1, 1, 0, 9}}));
    // The exact text is kept, so that even a rewrite of the same level in another form would be
    // noticed.
    const std::string before = Store().GetString("Level-5");
    EnterDesigner();
    EXPECT_EQ(designer->UsernameInputField->text(), "keeper") << "the stored name is offered";
    // Three spaces are refused as too short although a name of three letters is long enough, so
    // blanks do not count. An empty level has a message of its own; every other bad level gets the
    // one that names the range.
    struct Case {
        std::string name, level, error;
    } cases[] = {
        {"", "5", "Kisa kullanici adi"},
        {"ab", "5", "Kisa kullanici adi"},
        {"   ", "5", "Kisa kullanici adi"},
        {std::string(1000, 'n'), "5", "Uzun kullanici adi (en fazla 64 karakter)"},
        {"designer", "", "Gecersiz Level"},
        {"designer", "abc", "Gecersiz Level (1-9999)"},
        {"designer", "-5", "Gecersiz Level (1-9999)"},
        {"designer", "0", "Gecersiz Level (1-9999)"},
        {"designer", "99999999999", "Gecersiz Level (1-9999)"},
        {"designer", "1 2", "Gecersiz Level (1-9999)"},
        {"designer", "5.5", "Gecersiz Level (1-9999)"},
    };
    // All cases run in one visit to the menu: a refusal leaves it open, so the next pair is typed
    // over the last.
    for (const Case& c : cases) {
        TypeAndOpen(c.name, c.level);
        // The name is cut to ten characters in the message because one of them has a thousand.
        EXPECT_FALSE(editor->isInited()) << c.name.substr(0, 10) << " / " << c.level;
        EXPECT_TRUE(designer->MenuPanel->activeSelf());
        EXPECT_TRUE(designer->ErrorText->gameObject()->activeSelf());
        EXPECT_EQ(designer->ErrorText->text, c.error) << c.level;
        // Holds also where the name is good and only the level is bad: the name is stored only
        // once both are accepted.
        EXPECT_EQ(Store().GetString(keys::kLevelEditorUsername), "keeper");
        EXPECT_EQ(Store().GetString("Level-5"), before);
    }
    // Spaces around a number are forgiven; the name is stored and the level opens.
    TypeAndOpen("new designer", " 5 ");
    EXPECT_TRUE(editor->isInited());
    // Blanks around the 5 are dropped, while the "1 2" above, with one inside, was refused.
    EXPECT_EQ(editor->level(), 5);
    EXPECT_FALSE(designer->ErrorText->gameObject()->activeSelf());
    EXPECT_EQ(Store().GetString(keys::kLevelEditorUsername), "new designer");
    EXPECT_EQ(Store().GetString("Level-5"), before) << "opening a level writes nothing";
}

TEST_F(EditorFixture, UndoAndRedoWalkBackAndForthThroughEveryGridChange) {
    StoreLevelOverride(12, Record(12, {{0, 1, 0, 5}}));
    Open(12);
    // The record as text lets one comparison cover the whole grid, here and after the undos and
    // redos.
    const std::string opened = engine::json::ToJson(grid->ToRecord());
    EXPECT_FALSE(editor->UndoButton->interactable);
    SelectEntry(1);
    TapTile(-1, 1);  // place
    SelectEntry(11);
    TapTile(0, 1);  // replace the brick with a laser
    SelectEntry(0);
    TapTile(-1, 1);  // erase
    TapTile(3, 3);   // erasing an empty tile changes nothing
    SelectEntry(1);
    TapTile(2, 2);
    editor->OnEditModeClicked();
    TapTile(2, 2);
    editor->EditSelectedBricks(40);  // hit points
    // The five are the brick placed, the laser put in its neighbour's place, the erasure, the
    // second brick and the change of points. Selecting a tile and erasing an empty one add no
    // step.
    EXPECT_EQ(editor->history().undoSteps(), 5u);
    EXPECT_TRUE(editor->UndoButton->interactable);
    const std::string last = engine::json::ToJson(grid->ToRecord());

    auto& input = game.engine().Extension<engine::Input>();
    // The two flags after the letter are Ctrl and Shift. The key is only handled when frames run,
    // unlike the handler calls below, which act at once.
    input.PressKey({'z', true, false});  // Ctrl+Z
    game.app().Frame();
    game.app().Frame();
    EXPECT_EQ(BrickOn(2, 2)->Health, 1);
    // An undo builds the blocks again, so a selection kept from before would point at bricks that
    // no longer exist.
    EXPECT_TRUE(editor->selectedLevelTiles().empty()) << "the selection went with the rebuilt blocks";
    editor->OnUndoClicked();
    EXPECT_EQ(BlockOn(2, 2), nullptr);
    editor->OnUndoClicked();
    ASSERT_NE(BrickOn(-1, 1), nullptr) << "the erased brick is back";
    editor->OnUndoClicked();
    EXPECT_EQ(BrickOn(0, 1)->Health, 5) << "the replaced brick is back with its points";
    editor->OnUndoClicked();
    // This was the fifth undo, counting the one by key, so the grid must be back to the text taken
    // at the start.
    EXPECT_EQ(engine::json::ToJson(grid->ToRecord()), opened);
    EXPECT_FALSE(editor->UndoButton->interactable);
    EXPECT_TRUE(editor->RedoButton->interactable);

    // Four redos by button and the fifth by key match the five undos.
    for (int i = 0; i < 4; ++i) editor->OnRedoClicked();
    input.PressKey({'z', true, true});  // Ctrl+Shift+Z
    game.app().Frame();
    EXPECT_EQ(engine::json::ToJson(grid->ToRecord()), last);
    EXPECT_FALSE(editor->RedoButton->interactable);

    // A new change after an undo drops what could have been redone.
    editor->OnUndoClicked();
    // In edit mode the tap would only select and change nothing, so the editor goes back to create
    // mode first.
    editor->OnCreateModeClicked();
    TapTile(-3, 0);
    EXPECT_FALSE(editor->history().CanRedo());
}

TEST_F(EditorFixture, TheHistoryKeepsAHundredStepsAndIsClearedByAnotherLevel) {
    Open(12);
    grid->Clear();
    SelectEntry(1);
    // Walks 9 columns and 8 rows, 72 tiles, and then begins again. For i = 100 the tile is column
    // -3, row 1.
    for (int i = 0; i < 120; ++i) {
        auto* tile = Tile(i % 9 - 4, i / 9 % 8 - 2);
        // The second pass uses entry 6 instead of 1, so from i = 72 on each click swaps a brick
        // for another type and is a change again.
        editor->CreatePanel->OnSelectBlockClicked(i / 72 == 0 ? 1 : 6);
        // Called directly, so neither the pointer nor the bounds of the editor area play a part.
        editor->OnTileClicked(tile);
    }
    // Exactly the 120 clicks: clearing the grid directly, as done above, is not a step of the
    // history.
    EXPECT_EQ(editor->history().undoSteps(), 120u);
    int undone = 0;
    while (editor->history().CanUndo()) {
        editor->OnUndoClicked();
        ++undone;
    }
    EXPECT_EQ(undone, 120);
    EXPECT_TRUE(grid->ToRecord().blocks.empty());
    // One redo leaves one step to undo and 119 to redo, so the next two checks start from a
    // history that is filled on both sides.
    editor->OnRedoClicked();
    editor->Init(13, "designer");
    EXPECT_FALSE(editor->history().CanUndo());
    EXPECT_FALSE(editor->history().CanRedo());
}

TEST(WinnabilityCheckTable, ReadsTheBotsRowForTheLevel) {
    // Only the row that starts with the level number matters; the heading and the summary must be
    // passed over, although the summary also has numbers and the word "won".
    const std::string table =
        "level  won   turns   balls     game_s    real_ms note\n"
        "12     yes       4      12        7.1         50 \n"
        "summary: 1/1 won, 4 turns, 7 game s, 0.0 s of play (sum over levels)\n";
    auto won = WinnabilityCheck::ReadBotTable(table, 12);
    ASSERT_TRUE(won);
    EXPECT_TRUE(won->won);
    EXPECT_EQ(won->turns, 4);
    // Asking for 1 must not match the row of 12 by its first digit, nor the "1/1" in the summary.
    EXPECT_FALSE(WinnabilityCheck::ReadBotTable(table, 1)) << "another level's row is not this one's";
    // The spacing differs from the table above and a note follows the numbers, so the columns are
    // told apart by blanks and not by fixed positions. "NO" means lost.
    auto lost = WinnabilityCheck::ReadBotTable(
        "level won turns\n7      NO       6 1 0.1 4 revived lost (LevelFailedPopup)\n", 7);
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->won);
    EXPECT_EQ(lost->turns, 6);
    // No row gives an empty result, which is different from a level that was played and lost.
    EXPECT_FALSE(WinnabilityCheck::ReadBotTable("boot failed\n", 7));
}

TEST_F(EditorFixture, TheCheckPlaysTheLevelInTheBackgroundAndReportsWonOrNot) {
    ASSERT_FALSE(WinnabilityCheck::FindBot().empty()) << "build the orbit-rush-bot target";
    auto* check = game.engine().FindObjectOfType<WinnabilityCheck>();
    StoreLevelOverride(30, Record(30, {{0, 3, 0, 5}}));
    Open(30);
    // Looked up after Open, because entering the designer's scene is what creates it.
    check = game.engine().FindObjectOfType<WinnabilityCheck>();
    ASSERT_NE(check, nullptr);
    check->OnCheckClicked();
    // The click only starts the bot and returns, and the button stays off until the result is in,
    // so a second check cannot start on top.
    EXPECT_TRUE(check->running());
    EXPECT_FALSE(check->CheckButton->interactable);
    // The editor keeps running frames while the bot plays.
    int frames = 0;
    // The cap keeps a stuck bot from hanging the test. With 2 ms of sleep a frame, 6000 frames
    // leave it at least 12 seconds.
    for (; check->running() && frames < 6000; ++frames) {
        game.app().Frame();
        if (check->running()) usleep(2000);
    }
    EXPECT_GT(frames, 1);
    // rfind from position 0 tests how the text begins, so the number of turns is left open and
    // "not won in " does not pass.
    EXPECT_EQ(check->result().rfind("won in ", 0), 0u) << check->result();
    EXPECT_TRUE(check->CheckButton->interactable);

    // A brick of a million points against the one ball of level 1 cannot be cleared.
    editor->Init(1, "designer");
    // The grid is moved to level 1 along with the editor, since the check plays the level that is
    // open.
    grid->Init(1);
    grid->Clear();
    grid->PlaceBlock(Tile(0, 3), BlockType::Brick, 1000000);
    check->OnCheckClicked();
    // Losing may take the bot longer than winning, so this cap allows at least 40 seconds of
    // sleep.
    for (frames = 0; check->running() && frames < 20000; ++frames) {
        game.app().Frame();
        if (check->running()) usleep(2000);
    }
    EXPECT_EQ(check->result().rfind("not won in ", 0), 0u) << check->result();
    // The test itself never saved this brick, so finding it in the store shows that the check
    // played the grid as it stood on the screen.
    EXPECT_EQ(engine::json::FromJson<LevelDTO>(Store().GetString("Level-1"))->blocks[0].health, 1000000)
        << "the check saved the level first";
}
