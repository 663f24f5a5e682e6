#pragma once
// The gameplay scene's templates: every block type with its own collision outline, both
// balls, aim dots, laser beams and the three explosion effects. Each template makes a fresh
// object under the given parent, the way an editor-made prefab would be instantiated.
#include <vector>

#include "engine/core/Transform.h"
#include "game/gameplay/BlockPrefabController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/GameplayPoolController.h"

namespace engine {
class Engine;
}

namespace orbit::templates {

// Physics layers of the board, named once per process.
struct Layers {
    int wall, ball, block, band, beam;
};
const Layers& GameplayLayers();
// Names the layers and sets the collision matrix (balls never touch balls).
void ConfigurePhysics(engine::Engine& engine);

std::vector<BlockPrefab> BlockPrefabs();
BallTemplate SmallBall();
BallTemplate BigBall();
PooledTemplate AimDot();
PooledTemplate LaserBeam();
PooledTemplate ExplosionEffect(PooledObject colour);

// Walls, floor, the warning and fail bands and the playfield's look, under root.
void BuildArena(engine::Engine& engine, engine::Transform* root);

// The sprite names the block templates draw with, defined in the engine's sprite library.
void DefineGameplaySprites(engine::Engine& engine);

}  // namespace orbit::templates
