// A hit brick flashes and squashes for a moment and settles back; only its look moves, never
// its collider, and a brick that explodes shows its explosion instead.
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GameplayLayout.h"
#include "tests/game/gameplay/GameplayFixture.h"

using namespace orbit;

namespace {

// Gives null when the template table holds no TriBrick2 row, so callers assert on the result
// before using it. Placing, Init and the colour limits are done here because the row's controller
// only creates the brick under the board.
BrickController* NewBrick(testing_support::GameplayWorld& w, int health) {
    for (const BlockTypeRow& row : templates::BlockTypes())
        if (row.type == BlockType::TriBrick2) {
            auto* brick = static_cast<BrickController*>(row.controller(row, w.board->transform()));
            brick->transform()->localPosition = {0, 0.135f, 0};
            brick->Init(health);
            brick->SetColorLimits(10);
            return brick;
        }
    return nullptr;
}

TEST(BrickHitFeedback, AHitFlashesAndSquashesTheLookAndBothSettle) {
    testing_support::GameplayWorld w;
    BrickController* brick = NewBrick(w, 5);
    ASSERT_NE(brick, nullptr);
    w.Seconds(0.05);
    ASSERT_NE(brick->HitFlash, nullptr);
    ASSERT_NE(brick->HitSquash, nullptr);
    EXPECT_EQ(brick->HitFlash->color.a, 0.f) << "no flash before a hit";
    // Taken before the hit so that a squash applied to the brick's own transform, instead of to
    // HitSquash, would show up as a difference.
    const engine::Vec3 bodyScale = brick->transform()->localScale;

    brick->Collided(1);
    EXPECT_EQ(brick->Health, 4);
    EXPECT_GT(brick->HitFlash->color.a, 0.4f);
    EXPECT_GT(brick->HitSquash->localScale.x, 1.05f) << "wider";
    EXPECT_LT(brick->HitSquash->localScale.y, 0.95f) << "lower";
    EXPECT_EQ(brick->transform()->localScale, bodyScale)
        << "the brick itself, and its collider, keep their size";
    w.Seconds(0.06);
    EXPECT_GT(brick->HitFlash->color.a, 0.f);
    EXPECT_LT(brick->HitFlash->color.a, BrickController::kHitFlashAlpha);
    // This makes 0.26 s since the hit, by which time flash and squash must both be over.
    w.Seconds(0.2);
    EXPECT_NEAR(brick->HitFlash->color.a, 0.f, 1e-4f);
    EXPECT_NEAR(brick->HitSquash->localScale.x, 1.f, 1e-4f);
    EXPECT_NEAR(brick->HitSquash->localScale.y, 1.f, 1e-4f);

    // Hits in quick succession start the feedback again rather than stacking it.
    brick->Collided(1);
    // The flash was still visible 0.06 s after a hit, so a second hit at 0.03 s lands in the
    // middle of the first one's feedback.
    w.Seconds(0.03);
    brick->Collided(1);
    EXPECT_NEAR(brick->HitSquash->localScale.x, 1 + BrickController::kHitSquash, 1e-4f);
    w.Seconds(0.3);
    EXPECT_NEAR(brick->HitSquash->localScale.x, 1.f, 1e-4f);
}

TEST(BrickHitFeedback, TheLastHitExplodesWithoutAFlash) {
    testing_support::GameplayWorld w;
    BrickController* brick = NewBrick(w, 2);
    ASSERT_NE(brick, nullptr);
    w.Seconds(0.05);
    // Two points against a health of 2 finish the brick in one hit. No time passes before the
    // checks, so even a flash lasting a single frame would be caught.
    brick->Collided(2);
    EXPECT_TRUE(brick->exploded());
    EXPECT_EQ(brick->HitFlash->color.a, 0.f);
}

}  // namespace
