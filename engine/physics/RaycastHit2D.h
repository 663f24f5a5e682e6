#pragma once
// The nearest hit of a ray or a circle cast; empty (false) when nothing was hit.
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vec2 point;     // where the ray (or the circle's edge) touched the surface
    Vec2 centroid;  // the ray's point, or the circle's centre at the hit
    Vec2 normal;    // of the surface that was hit
    float distance = 0;
    float fraction = 0;  // distance / the cast's length

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
