#pragma once
// Surface settings of a collider. Box2D mixes two surfaces as: friction sqrt(a·b), bounciness
// the larger one, restitution threshold the smaller one — so a ball with friction 0,
// bounciness 1 and threshold 0 bounces perfectly off anything.
namespace engine {

struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.f;
    // Approach speed below which a contact does not bounce. Box2D's default of 1 kills grazing
    // bounces; a ball that must keep its speed wants 0.
    float restitutionThreshold = 1.f;

    bool operator==(const PhysicsMaterial2D&) const = default;
};

}  // namespace engine
