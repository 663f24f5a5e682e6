#pragma once
// A transform's world position, rotation and scale in one walk up its parents (the physics
// reads all three for every body on every step).
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine::physics_detail {

struct Pose {
    Vec3 position;
    float angle = 0;  // degrees
    Vec2 scale{1, 1};
};

inline Pose PoseOf(const Transform& t) {
    Pose p;
    p.position = t.localPosition;
    p.angle = t.localRotation;
    p.scale = {t.localScale.x, t.localScale.y};
    for (const Transform* q = t.parent(); q; q = q->parent()) {
        Vec3 v{p.position.x * q->localScale.x, p.position.y * q->localScale.y,
               p.position.z * q->localScale.z};
        if (q->localRotation != 0) {
            const float r = q->localRotation * kDegToRad;
            const float c = std::cos(r), s = std::sin(r);
            v = {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
        }
        p.position = v + q->localPosition;
        p.angle += q->localRotation;
        p.scale.x *= q->localScale.x;
        p.scale.y *= q->localScale.y;
    }
    return p;
}

}  // namespace engine::physics_detail
