#pragma once
// Bursts of small coloured squares or circles (brick explosions, sparks). Particles live in
// the world where they were emitted, fly out at a random speed within the cone, fall with
// `gravity`, shrink and fade over their lifetime. They run on game time (or real time), and
// their randomness is their own, so effects never change the game's random sequence.
#include <cstdint>
#include <vector>

#include "engine/render/WorldDrawable.h"

namespace engine {

enum class ParticleShape { Square, Circle };

class ParticleSystem : public WorldDrawable {
public:
    int burstCount = 20;
    float startSpeedMin = 1, startSpeedMax = 3;    // world units a second
    float lifetimeMin = 0.4f, lifetimeMax = 0.8f;  // seconds
    float startSize = 0.12f;                       // world units
    float endSizeFactor = 0.3f;                    // size at the end of life, times startSize
    std::vector<Color> colors{Color::White()};     // each particle takes one at random
    float gravity = 0;                             // downward acceleration, units/s²
    float drag = 0;                                // share of speed lost per second
    float coneDirection = 90;                      // degrees, 90 = up
    float coneAngle = 360;                         // full spread in degrees
    bool fadeOut = true;
    ParticleShape particleShape = ParticleShape::Square;
    float glow = 0;  // halo width in world units
    bool playOnEnable = false;
    bool loop = false;  // burst again every `loopInterval` seconds
    float loopInterval = 1;
    bool useUnscaledTime = false;

    void Play();                   // a burst now; a looping system keeps bursting
    void Stop(bool clear = true);  // stops bursting; with clear the live particles go too
    void Emit(int count);
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    bool WantsUpdate() const override { return true; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Draw(DrawList& draw, const WorldView& view) override;

    // Moves the particles on by dt seconds (what Update does with the frame's delta).
    void Simulate(float dt);

private:
    struct Particle {
        Vec2 position, velocity;
        float z, age, lifetime, size, rotation, spin;
        Color color;
    };
    float Random01();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float loopTimer_ = 0;
    std::uint32_t seed_ = 0;
    Outline shape_;  // one particle's outline, a unit across, with what its soft rim needs
    Outline miters_;
    float innerReach_ = 0;
};

}  // namespace engine
