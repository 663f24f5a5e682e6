/*
 * Builds a gameplay world in one constructor, so a test can begin with a board that is ready for
 * blocks. Physics setup and sprites come first, then the arena, then the controllers, whose fields
 * are filled from the template functions. The board gets the same template controller that the
 * tests can query themselves. A closing tick lets the components start before the test body runs,
 * and later time passes through the fixed-step helper.
 */
#pragma once
// A bare gameplay world for tests: the engine, the board's physics layers, the arena (walls,
// floor, bands), the block templates, the pools and an empty board.
#include <memory>

#include "engine/core/Engine.h"
#include "game/gameplay/BlockPrefabController.h"
#include "game/gameplay/GameplayPoolController.h"
#include "game/gameplay/LevelController.h"
#include "game/scenes/GameplayTemplates.h"

namespace testing_support {

struct GameplayWorld {
    engine::Engine e;
    orbit::BlockPrefabController* templates = nullptr;
    orbit::GameplayPoolController* pools = nullptr;
    orbit::LevelController* board = nullptr;

    GameplayWorld() {
        orbit::templates::ConfigurePhysics(e);
        orbit::templates::DefineGameplaySprites(e);
        engine::GameObject* root = e.CreateGameObject("Gameplay");
        orbit::templates::BuildArena(e, root->transform());
        engine::GameObject* reg = e.CreateGameObject("Templates");
        // The object stays inactive until its block table is assigned, so activation finds the
        // table filled. The pool object below follows the same order with its prefabs.
        reg->SetActive(false);
        templates = reg->AddComponent<orbit::BlockPrefabController>();
        templates->BlockTypes = orbit::templates::BlockTypes();
        reg->SetActive(true);
        engine::GameObject* poolObject = e.CreateGameObject("Pool");
        poolObject->SetActive(false);
        pools = poolObject->AddComponent<orbit::GameplayPoolController>();
        pools->MiniTargetBallPrefab = orbit::templates::AimDot();
        pools->LaserPrefab = orbit::templates::LaserBeam();
        pools->GreenExplodeParticle =
            orbit::templates::ExplosionEffect(orbit::PooledObject::GreenExplodeParticle);
        pools->PurpleExplodeParticle =
            orbit::templates::ExplosionEffect(orbit::PooledObject::PurpleExplodeParticle);
        pools->RedExplodeParticle =
            orbit::templates::ExplosionEffect(orbit::PooledObject::RedExplodeParticle);
        poolObject->SetActive(true);
        board = e.CreateGameObject("Board")->AddComponent<orbit::LevelController>();
        board->blockTemplates = templates;
        e.Tick(0.01);  // Start: the pools fill
    }

    // Advances in steps of 0.01, so Seconds(0.25) runs about 25 steps and not one long one.
    void Seconds(double s) { e.AdvanceSeconds(s, 0.01); }
};

}  // namespace testing_support
