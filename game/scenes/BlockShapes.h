#pragma once
// The outlines of the bricks that are not plain squares or discs, in the unit cell, for their
// colliders and sprites. Corners are numbered 0 top-right, 1 top-left, 2 bottom-left,
// 3 bottom-right.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ShapeRenderer.h"

namespace orbit::templates {

// The rounded bricks: a quarter disc of radius 1 centred on the corner opposite `corner`, which
// is the unit square with that corner rounded off.
std::vector<engine::Vec2> RoundedCornerSquare(int corner);
// The triangles: the unit square without `missingCorner`.
std::vector<engine::Vec2> Triangle(int missingCorner);

// The same outlines moved inwards by `d` (a lighter face inside each brick's coloured rim).
std::vector<engine::Vec2> TriangleInset(int missingCorner, float d);
std::vector<engine::Vec2> RoundedCornerSquareInset(int corner, float d);

// The centre of mass of a simple polygon (any winding): where the eye puts a shape's middle.
engine::Vec2 AreaCentroid(const std::vector<engine::Vec2>& polygon);
// A shape as a polygon: its points, a disc as a many-sided polygon, a rectangle (rounded or not)
// as its four corners.
std::vector<engine::Vec2> ShapePolygon(const engine::ShapeSpec& shape);
// True when the box of `size` centred on `centre` lies inside the convex polygon.
bool ConvexContainsBox(const std::vector<engine::Vec2>& convex, engine::Vec2 centre, engine::Vec2 size);

// Where a brick's number stands: at the centroid of the brick's shape, and at the largest scale
// (up to 1) at which a box of `size` around it still fits inside the brick's face.
struct LabelSpot {
    engine::Vec2 centre;
    float scale = 1;
};
LabelSpot LabelSpotFor(const engine::ShapeSpec& body, const engine::ShapeSpec& face, engine::Vec2 size);

}  // namespace orbit::templates
