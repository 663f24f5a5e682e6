/*
 * Starts the particle systems on the effect and its direct children, then returns the effect to
 * the given pool after a delay.
 */
#include "game/gameplay/ParticleSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace orbit {

void ParticleSpawner::PlayParticle(float destroyTime, PooledObject pool) {
    for (auto* system : gameObject()->GetComponents<engine::ParticleSystem>()) system->Play();
    for (engine::Transform* child : transform()->children())
        if (auto* system = child->gameObject()->GetComponent<engine::ParticleSystem>()) system->Play();
    // Drops a return still pending from an earlier play, which would otherwise take the effect
    // away in the middle of this one.
    StopRoutine(_return);
    _return = StartRoutine(ReturnLater(destroyTime, pool));
}

engine::Routine ParticleSpawner::ReturnLater(float destroyTime, PooledObject pool) {
    co_await engine::Seconds(destroyTime);
    if (auto* pools = GameplayPoolController::Current()) pools->Return(pool, gameObject());
}

}  // namespace orbit
