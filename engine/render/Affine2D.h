#pragma once
// A 2D affine map (rotation, scale, shear and translation), the way local points of an object
// become world or screen points. Built once per drawable, applied to every vertex.
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

class Transform;

struct Affine2D {
    // | a c tx |
    // | b d ty |
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Directions ignore the translation.
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // this ∘ o: first o, then this.
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // How long a unit in y becomes (text height follows it).
    float ScaleY() const { return std::sqrt(c * c + d * d); }
    float ScaleX() const { return std::sqrt(a * a + b * b); }

    static Affine2D Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine2D TRS(Vec2 t, float degrees, Vec2 s) {
        const float r = degrees * kDegToRad;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
};

// Local → world for a transform and all its parents (z is ignored; read position().z for depth).
Affine2D LocalToWorld(const Transform& transform);

}  // namespace engine
