#pragma once
// Geometry shared by the colliders: where a collider's own space sits in its body, the convex
// pieces Box2D can take (at most 8 corners each), and the checks that keep degenerate shapes —
// a brick at scale 0, two corners on top of each other — away from Box2D, which would assert or
// silently swap in a 2×2 box.
#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace engine::physics_detail {

// Collider space → body space: scale (world scale of the collider's object, signs kept), then
// rotate, then move. For a collider on its body's own object the origin is 0 and the angle 0.
struct ShapeFrame {
    Vec2 scale{1, 1};
    Vec2 origin;
    float angle = 0;  // radians

    Vec2 Apply(Vec2 p) const;
    float MaxAbsScale() const;
    bool operator==(const ShapeFrame&) const = default;
};

struct ShapePiece {
    enum class Kind : unsigned char { Circle, Polygon, Edge };
    Kind kind = Kind::Polygon;
    int count = 0;  // corners of a polygon (3..8), 2 for an edge
    std::array<Vec2, 8> points{};
    Vec2 center;  // circle
    float radius = 0;
};

bool IsFinite(Vec2 v);

// Each adds one piece in body space and answers true, or adds nothing when the shape is too
// small or malformed for Box2D.
bool AddConvexPiece(const Vec2* points, int count, std::vector<ShapePiece>& out);
bool AddCirclePiece(Vec2 center, float radius, std::vector<ShapePiece>& out);
bool AddEdgePiece(Vec2 a, Vec2 b, std::vector<ShapePiece>& out);

// Splits a simple polygon (either winding, convex or not) into convex pieces of at most 8
// corners, counter-clockwise. Scaling, rotating and moving keep them convex, so a collider does
// this once per outline, not once per frame. Empty for fewer than 3 distinct corners or no area.
std::vector<std::vector<Vec2>> DecomposePolygon(const std::vector<Vec2>& outline);

}  // namespace engine::physics_detail
