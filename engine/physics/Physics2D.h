/*
 * Forwards static calls to the PhysicsWorld that World() finds at that moment and holds no state
 * itself, so a call follows whichever engine is current when it is made.
 */
#pragma once
// The physics of the current engine in one place, for game code that has no engine at hand:
// Physics2D::Raycast(origin, direction, 50, LayerMask::GetMask("Wall")).
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Physics2D {
public:
    static constexpr int kAllLayers = LayerMask::kAllLayers;
    static constexpr int kDefaultRaycastLayers = PhysicsWorld::kDefaultRaycastLayers;

    static PhysicsWorld& World();

    // layerMask is a set of bits, not a layer number: layer 4 alone is 16.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = PhysicsWorld::kUnlimited,
                                int layerMask = kDefaultRaycastLayers) {
        return World().Raycast(origin, direction, distance, layerMask);
    }
    static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction,
                                   float distance = PhysicsWorld::kUnlimited,
                                   int layerMask = kDefaultRaycastLayers) {
        return World().CircleCast(origin, radius, direction, distance, layerMask);
    }
    // Passing false for ignore lets the two layers collide again.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true) {
        World().IgnoreLayerCollision(layerA, layerB, ignore);
    }
    // Also false for a layer out of range, so false alone does not prove that the two collide.
    static bool GetIgnoreLayerCollision(int layerA, int layerB) {
        return World().GetIgnoreLayerCollision(layerA, layerB);
    }
    static Vec2 gravity() { return World().gravity(); }
    static void SetGravity(Vec2 value) { World().SetGravity(value); }
    static void SyncTransforms() { World().SyncTransforms(); }
};

}  // namespace engine
