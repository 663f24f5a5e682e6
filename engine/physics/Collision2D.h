#pragma once
// What a solid contact tells each of the two objects, seen from the receiver's side.
#include <array>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
    Vec2 point;
    // Out of the other collider's surface, toward the receiver.
    Vec2 normal;
    // Negative while the shapes overlap.
    float separation = 0;
};

struct Collision2D {
    // Named as the game's engine always named them: `collider` is the OTHER object's collider,
    // `otherCollider` the receiver's own.
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;       // of the other object, null for a plain static collider
    Rigidbody2D* otherRigidbody = nullptr;  // of the receiver
    GameObject* gameObject = nullptr;       // the other object
    Transform* transform = nullptr;         // the other object's transform
    // The receiver's velocity minus the other's, when the contact began (before the bounce).
    Vec2 relativeVelocity;
    std::array<ContactPoint2D, 2> contacts{};
    int contactCount = 0;

    Vec2 normal() const { return contactCount > 0 ? contacts[0].normal : Vec2{}; }
};

}  // namespace engine
