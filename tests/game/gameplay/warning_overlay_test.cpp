// The warning glow leaves the bricks' colours alone: in the real gameplay scene it is drawn in
// the world beneath every block (no screen overlay on top of the board), and it pulses while a
// brick is in the warning band.
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelLookup.h"
#include "game/profile/UserController.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;

namespace {

void Collect(engine::Transform* t, std::vector<engine::WorldDrawable*>& out) {
    for (auto& c : t->gameObject()->components())
        if (auto* d = dynamic_cast<engine::WorldDrawable*>(c.get())) out.push_back(d);
    for (engine::Transform* child : t->children()) Collect(child, out);
}

TEST(WarningOverlay, LiesBeneathEveryBlockAndPulsesWhileABrickIsClose) {
    testing_support::HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    LevelDTO level;
    level.level = 12;
    level.blocks = {{0, -5, 0, 20}, {2, 2, 1, 5}};  // row -5 is the warning row
    StoreLevelOverride(12, level);
    auto* registry = ControllerManager::Instance();
    registry->UserController->SetUserLevel(12);
    registry->SceneLoadingController->OpenScene("GameplayScene");
    ASSERT_TRUE(game.RunUntilScene("GameplayScene"));
    game.Seconds(0.6);
    auto* driver = game.engine().FindObjectOfType<GamePlaySceneController>();
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(driver->WarningAnimator, nullptr);
    engine::GameObject* overlay = driver->WarningAnimator->gameObject();
    EXPECT_EQ(overlay->GetComponentInParent<engine::Canvas>(), nullptr) << "not a screen overlay";

    std::vector<engine::WorldDrawable*> glow, blocks;
    Collect(overlay->transform(), glow);
    ASSERT_FALSE(glow.empty());
    for (BrickController* brick : driver->LevelController->bricks()) Collect(brick->transform(), blocks);
    ASSERT_FALSE(blocks.empty());
    int lowestBlock = 1000;
    for (auto* d : blocks) lowestBlock = std::min(lowestBlock, d->sortingOrder);
    for (auto* d : glow) EXPECT_LT(d->sortingOrder, lowestBlock) << d->gameObject()->name;

    // The brick in the warning row lights the glow; its own colours stay its band's.
    float strongest = 0;
    for (int i = 0; i < 30; ++i) {
        game.Seconds(0.05);
        for (auto* d : glow)
            if (auto* s = dynamic_cast<engine::ShapeRenderer*>(d))
                strongest = std::max(strongest, s->color.a);
    }
    EXPECT_GT(strongest, 0.05f) << "the glow shows while a brick is close";
    for (BrickController* brick : driver->LevelController->bricks()) {
        if (brick->Health != 20) continue;
        EXPECT_TRUE(brick->isInWarningArea());
        EXPECT_EQ(brick->MeshRenderer->color, BrickController::kPurpleColor);
        EXPECT_EQ(brick->HeathText->color, engine::Color::White());
    }
}

}  // namespace
