#pragma once
// On every explosion effect: plays its particles and returns the effect to the pool.
#include "engine/core/Component.h"
#include "game/gameplay/GameplayPoolController.h"

namespace engine {
class ParticleSystem;
}

namespace orbit {

class ParticleSpawner : public engine::Component {
public:
    engine::ParticleSystem* ParticleSystem = nullptr;

    // Starts the particle system with its children; after destroyTime seconds of game time the
    // effect goes back to the pool it came from.
    void PlayParticle(float destroyTime, PooledObject pool);

private:
    engine::Routine ReturnLater(float destroyTime, PooledObject pool);
    engine::RoutineHandle _return;
};

}  // namespace orbit
