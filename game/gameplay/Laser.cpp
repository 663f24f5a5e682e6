/*
 * Plays the beam's animation, then returns the object to the pool and lowers the shared
 * ActiveLaserCount, the counterpart of the increment in FireBeam.
 */
#include "game/gameplay/Laser.h"

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "game/gameplay/GameplayPoolController.h"

namespace orbit {

void Laser::PlayLaserAnimation() {
    if (Animator) Animator->Play("LaserAnimation");
    StartRoutine(ReturnLater());
}

engine::Routine Laser::ReturnLater() {
    co_await engine::Seconds(0.2);
    if (auto* pools = GameplayPoolController::Current()) pools->Return(PooledObject::Laser, gameObject());
    GameplayPoolController::ActiveLaserCount -= 1;
}

}  // namespace orbit
