#pragma once
// The gameplay scene's templates: the physics layers and sprites they use, every block type (the
// rows of BlockTypes.cpp), both balls, aim dots, laser beams, the three explosion effects and the
// arena. Each template makes a fresh object under the given parent, the way an editor-made prefab
// would be instantiated.
#include "engine/core/Transform.h"
#include "game/gameplay/BlockTypeTable.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/GameplayPoolController.h"

namespace engine {
class Engine;
}

namespace orbit::templates {

// GameplayPhysics.cpp
// Physics layers of the board, named once per process.
struct Layers {
    int wall, ball, block, band, beam;
};
const Layers& GameplayLayers();
// Names the layers and sets the collision matrix (balls never touch balls).
void ConfigurePhysics(engine::Engine& engine);

// GameplaySprites.cpp
// The sprite names the templates draw with (every block type's, the specials' core, the ball),
// defined in the engine's sprite library.
void DefineGameplaySprites(engine::Engine& engine);

// BlockTypes.cpp: one row per block type, made once and kept for the life of the process.
BlockTypeTable BlockTypes();

// BallTemplates.cpp
BallTemplate SmallBall();
BallTemplate BigBall();
PooledTemplate AimDot();

// EffectTemplates.cpp
PooledTemplate LaserBeam();
PooledTemplate ExplosionEffect(PooledObject colour);

// ArenaTemplate.cpp
// Walls, floor, the warning and fail bands and the playfield's look, under root.
void BuildArena(engine::Engine& engine, engine::Transform* root);

}  // namespace orbit::templates
