#pragma once
// Five particle systems started by animation events of the level-end effects.
#include "engine/core/Component.h"

namespace engine {
class ParticleSystem;
}

namespace orbit {

class TriggerParticle : public engine::Component {
public:
    engine::ParticleSystem* ParticleSystem1 = nullptr;
    engine::ParticleSystem* ParticleSystem2 = nullptr;
    engine::ParticleSystem* ParticleSystem3 = nullptr;
    engine::ParticleSystem* ParticleSystem4 = nullptr;
    engine::ParticleSystem* ParticleSystem5 = nullptr;
    void TriggerParticleSystem1();
    void TriggerParticleSystem2();
    void TriggerParticleSystem3();
    void TriggerParticleSystem4();
    void TriggerParticleSystem5();
};

}  // namespace orbit
