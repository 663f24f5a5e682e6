/*
 * Gives each of five particle systems its own parameterless trigger method, all of them passing
 * through StartSystem.
 */
#include "game/gameplay/TriggerParticle.h"

#include "engine/render/ParticleSystem.h"

namespace orbit {

namespace {
void StartSystem(engine::ParticleSystem* system) {
    // An unassigned system is skipped, so an effect may fill only some of the five slots.
    if (system) system->Play();
}
}  // namespace

void TriggerParticle::TriggerParticleSystem1() {
    StartSystem(ParticleSystem1);
}
void TriggerParticle::TriggerParticleSystem2() {
    StartSystem(ParticleSystem2);
}
void TriggerParticle::TriggerParticleSystem3() {
    StartSystem(ParticleSystem3);
}
void TriggerParticle::TriggerParticleSystem4() {
    StartSystem(ParticleSystem4);
}
void TriggerParticle::TriggerParticleSystem5() {
    StartSystem(ParticleSystem5);
}

}  // namespace orbit
