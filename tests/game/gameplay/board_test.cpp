// The board: totals, colours, hits and explosions, the steps, the bands and the second chance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/LaserBlockController.h"
#include "tests/game/gameplay/GameplayFixture.h"

using namespace orbit;
using testing_support::GameplayWorld;

namespace {

// Takes the blocks by value and moves them into the record, so the braced lists in the tests are
// not copied a second time.
LevelDTO Level(int level, std::vector<BlockDTO> blocks) {
    LevelDTO l;
    l.level = level;
    l.blocks = std::move(blocks);
    return l;
}

// Keeps the record's field order of x, y, type and health in one place. Blocks written as bare
// braces further down follow the same order.
BlockDTO Brick(int x, int y, int health, BlockType type = BlockType::Brick) {
    return {x, y, static_cast<int>(type), health};
}

}  // namespace

TEST(Board, TotalsAndHitsFollowTheBricks) {
    GameplayWorld w;
    ASSERT_TRUE(w.board->Init(Level(3, {Brick(-1, 0, 5), Brick(0, 0, 7), Brick(1, 0, 12)})));
    // The total is the sum of the brick healths, 5 + 7 + 12 = 24. The hit of 3 then lowers the
    // current health to 21 and raises a single update.
    EXPECT_EQ(w.board->TotalHealth(), 24);
    int updates = 0;
    w.board->OnHealthUpdated.Subscribe([&] { ++updates; });
    w.board->bricks()[0]->Collided(3);
    EXPECT_EQ(w.board->CurrentHealth(), 21);
    EXPECT_EQ(updates, 1);
}

TEST(Board, PowerBeyondTheHealthTakesOnlyWhatIsLeftAndExplodesOnce) {
    GameplayWorld w;
    ASSERT_TRUE(w.board->Init(Level(100, {Brick(0, 0, 3), Brick(1, 0, 4)})));
    BrickController* brick = w.board->bricks()[0];
    std::vector<int> hits;
    int explosions = 0;
    brick->OnHit.Subscribe([&](int p) { hits.push_back(p); });
    brick->OnExplode.Subscribe([&](BrickController*) { ++explosions; });
    // A power of 100 meets a health of 3, so the brick reports a hit of 3 and the board falls from
    // 7 to 4. Taking the full power would push the board's total below zero and spoil the win
    // count.
    brick->Collided(100);
    brick->Collided(100);  // a second contact collected in the same step
    EXPECT_EQ(hits, std::vector<int>{3});
    EXPECT_EQ(brick->Health, 0);
    EXPECT_EQ(explosions, 1);
    EXPECT_EQ(w.board->explodedCount(), 1);
    EXPECT_EQ(w.board->CurrentHealth(), 4);
    w.Seconds(0.1);
    EXPECT_FALSE(brick->gameObject()->activeSelf()) << "gone 0.05 s after the explosion";
}

// At level 10 a health of 21 is red, 20 and 11 are purple and 10 is green, so the bands change
// just above 10 and just above 20, with the edge value in the lower band.
TEST(Board, ColourBandsFollowTheRecordLevelAndChangeOnlyAtASteps) {
    GameplayWorld w;
    ASSERT_TRUE(
        w.board->Init(Level(10, {Brick(-2, 0, 21), Brick(-1, 0, 20), Brick(0, 0, 11), Brick(1, 0, 10)})));
    // Looks the colour up at each call, so the same helper shows the state before and after a
    // step.
    auto colour = [&](int i) { return w.board->bricks()[i]->MeshRenderer->color; };
    EXPECT_EQ(colour(0), BrickController::kRedColor);
    EXPECT_EQ(colour(1), BrickController::kPurpleColor);
    EXPECT_EQ(colour(2), BrickController::kPurpleColor);
    EXPECT_EQ(colour(3), BrickController::kGreenColor);
    w.board->bricks()[0]->Collided(6);  // 21 → 15
    w.Seconds(0.5);
    EXPECT_EQ(colour(0), BrickController::kRedColor) << "a hit alone does not recolour";
    // The step is what recolours: the first brick, now at 15, falls in the purple band.
    w.board->NextStep(nullptr);
    w.Seconds(0.3);
    EXPECT_EQ(colour(0), BrickController::kPurpleColor);
    EXPECT_EQ(w.board->bricks()[0]->HeathText->text, "15");
}

TEST(Board, StepsMoveTheWholeBoardAndTheSecondChanceMovesItBack) {
    GameplayWorld w;
    ASSERT_TRUE(w.board->Init(Level(5, {Brick(0, 9, 5)})));
    int done = 0;
    for (int i = 0; i < 3; ++i) {
        // Each step gets time to finish before the next is asked for, and its callback must fire
        // once. One step lowers the board by 0.715, so three reach -2.145.
        w.board->NextStep([&] { ++done; });
        w.Seconds(0.25);
    }
    EXPECT_EQ(done, 3);
    EXPECT_NEAR(w.board->transform()->position().y, -2.145, 1e-4);
    // The second chance undoes a single step, from -2.145 to -1.43, and reports through its
    // callback just as a step does.
    w.board->RewardedWatched([&] { ++done; });
    w.Seconds(0.25);
    EXPECT_NEAR(w.board->transform()->position().y, -1.43, 1e-4);
    EXPECT_EQ(done, 4);
}

TEST(Board, BricksAboveTheFoldAreHiddenSafeAndGrowInWhenTheyArrive) {
    GameplayWorld w;
    // The two rows lie on either side of the fold at 4.0. Row 6 starts one step of 0.715 above the
    // 3.71 it reaches below, at about 4.43, and is therefore hidden.
    ASSERT_TRUE(w.board->Init(Level(5, {Brick(0, 5, 4), Brick(1, 6, 4)})));
    BrickController* low = w.board->bricks()[0];
    BrickController* high = w.board->bricks()[1];
    EXPECT_TRUE(low->isActive());
    EXPECT_FALSE(high->isActive());
    EXPECT_EQ(high->transform()->localScale.x, 0);
    high->Collided(1);
    EXPECT_EQ(high->Health, 4) << "no damage above y 4.0";
    w.board->NextStep(nullptr);
    w.Seconds(0.22);  // the step ends at 3.71
    EXPECT_TRUE(high->isActive());
    // Becoming active and reaching full size are separate moments: the brick is active once the
    // step ends, and its scale needs this further time to grow from 0.
    w.Seconds(0.16);
    EXPECT_NEAR(high->transform()->localScale.x, layout::kBrickScale, 1e-5);
    high->Collided(1);
    EXPECT_EQ(high->Health, 3);
}

TEST(Board, WarningAndFailBandsFollowTheLayout) {
    GameplayWorld w;
    // Row 0 warns after 5 turns and fails after 6; row 1 one turn later.
    ASSERT_TRUE(w.board->Init(Level(5, {Brick(-1, 0, 5), Brick(1, 0, 5), Brick(0, 1, 5)})));
    std::vector<std::string> events;
    // The board's events share one list, so their order and any repeats can be checked together.
    w.board->OnWarningStateUpdated.Subscribe([&](bool on) { events.push_back(on ? "warn on" : "warn off"); });
    w.board->OnLevelFailed.Subscribe([&] { events.push_back("failed"); });
    for (int turn = 1; turn <= 4; ++turn) {
        w.board->NextStep(nullptr);
        w.Seconds(0.3);
    }
    EXPECT_TRUE(events.empty());
    w.board->NextStep(nullptr);
    w.Seconds(0.3);
    EXPECT_EQ(events, std::vector<std::string>{"warn on"}) << "two bricks, one event";
    // The board counts bricks in the band but announces only the change from none to some, hence
    // two bricks and one event.
    EXPECT_EQ(w.board->inWarningCount(), 2);
    // One of the two explodes inside the band: its exit comes before its explosion.
    std::vector<std::string> order;
    BrickController* b = w.board->bricks()[0];
    b->OnExitWarning.Subscribe([&] { order.push_back("exit"); });
    b->OnExplode.Subscribe([&](BrickController*) { order.push_back("explode"); });
    b->Collided(5);
    EXPECT_EQ(order, (std::vector<std::string>{"exit", "explode"}));
    // The count drops from 2 to 1, and the warning ends only when it reaches 0.
    EXPECT_TRUE(w.board->isWarningActive()) << "the other is still inside";
    // On this sixth turn the surviving row 0 brick reaches the fail band, while the row 1 brick,
    // one turn behind, does not. The exploded brick must not add a second failure.
    w.board->NextStep(nullptr);
    w.Seconds(0.3);
    EXPECT_EQ(events.back(), "failed");
    EXPECT_EQ(std::count(events.begin(), events.end(), "failed"), 1);
}

TEST(Board, TheSecondChanceReArmsFailedBricksOnly) {
    GameplayWorld w;
    ASSERT_TRUE(w.board->Init(Level(5, {Brick(-1, 0, 5), Brick(1, 0, 5)})));
    int failed = 0;
    w.board->OnLevelFailed.Subscribe([&] { ++failed; });
    // Six turns carry row 0 through the warning band into the fail band, so both bricks fail in
    // the same move.
    for (int turn = 1; turn <= 6; ++turn) {
        w.board->NextStep(nullptr);
        w.Seconds(0.3);
    }
    EXPECT_EQ(failed, 1) << "two bricks failing in one move fail the level once";
    EXPECT_TRUE(w.board->finished());
    EXPECT_TRUE(w.board->bricks()[0]->isFailed());
    // The hit equals the brick's whole health, so it would explode if failed bricks still took
    // damage.
    w.board->bricks()[0]->Collided(5);
    EXPECT_EQ(w.board->bricks()[0]->Health, 5) << "a failed brick ignores hits";
    w.board->RewardedWatched(nullptr);
    w.Seconds(0.3);
    EXPECT_FALSE(w.board->finished());
    EXPECT_FALSE(w.board->bricks()[0]->isFailed());
    // This is the brick's own method, not the board's: its result tells whether there was a
    // failure to clear. The board's call has already cleared it, so asking again returns false.
    EXPECT_FALSE(w.board->bricks()[0]->RewardedWatched()) << "already re-armed: nothing to do";
}

TEST(Board, AfterTheSecondChanceABrickBackInTheWarningBandCountsOnce) {
    GameplayWorld w;
    ASSERT_TRUE(w.board->Init(Level(5, {Brick(0, 0, 5)})));
    std::vector<bool> warnings;
    w.board->OnWarningStateUpdated.Subscribe([&](bool on) { warnings.push_back(on); });
    for (int turn = 1; turn <= 6; ++turn) {
        w.board->NextStep(nullptr);
        w.Seconds(0.3);
    }
    ASSERT_TRUE(w.board->finished());
    w.board->RewardedWatched(nullptr);
    w.Seconds(0.3);
    EXPECT_EQ(w.board->inWarningCount(), 1) << "back one row: inside the warning band, once";
    EXPECT_TRUE(w.board->isWarningActive());
    // The one event dates from the fifth turn. Failing and stepping back add neither an off nor a
    // second on, so listeners see one unbroken warning.
    EXPECT_EQ(warnings, std::vector<bool>{true});
    // Exploding the only brick in the band must bring the count to exactly 0. Had the return been
    // counted twice, 1 would remain and the warning would stay on.
    w.board->bricks()[0]->Collided(5);
    EXPECT_EQ(w.board->inWarningCount(), 0);
    EXPECT_FALSE(w.board->isWarningActive());
}

TEST(Board, LaserBlocksNeverCountForWinningAndFadeAtTheFailBand) {
    GameplayWorld w;
    ASSERT_TRUE(w.board->Init(Level(5, {{0, 0, static_cast<int>(BlockType::FullLaser), 0}})));
    bool won = false, lost = false;
    w.board->OnLevelCompleted.Subscribe([&] { won = true; });
    w.board->OnLevelFailed.Subscribe([&] { lost = true; });
    // Seven turns go one past the sixth, on which a brick in row 0 would fail the level.
    for (int turn = 1; turn <= 7; ++turn) {
        w.board->NextStep(nullptr);
        w.Seconds(0.3);
    }
    EXPECT_FALSE(won);
    EXPECT_FALSE(lost);
    // The laser is reached as a child of the board, which also shows that the object is still
    // there after passing the fail band.
    auto* laser = w.board->transform()->GetChild(0)->gameObject()->GetComponent<LaserBlockController>();
    ASSERT_NE(laser, nullptr);
    // The fade runs over time, so it is given a moment to finish before the alpha is read.
    w.Seconds(0.4);
    EXPECT_NEAR(laser->SpriteRenderer->color.a, 0, 1e-5);
}

TEST(Board, ABlockTypeWithoutTemplateIsAClearError) {
    GameplayWorld w;
    // Type 77 has no row in the block table. Init reports this through its result, which tests as
    // false and carries an error text, and the number in that text tells which type was at fault.
    const auto board = w.board->Init(Level(5, {{0, 0, 77, 3}}));
    EXPECT_FALSE(board);
    EXPECT_NE(board.error().find("77"), std::string::npos);
}
