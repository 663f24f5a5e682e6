#pragma once
// The ear of the game. Its volume is process-wide and multiplies every sound source: 0
// silences everything, sounds already playing included, until it is raised again.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    static inline float volume = 1;
    bool WantsUpdate() const override { return false; }
    // The volume as the mixer uses it (0..1; anything else is clamped).
    static float Effective() {
        return volume < 0 ? 0.f : (volume > 1 ? 1.f : (volume == volume ? volume : 0.f));
    }
};

}  // namespace engine
