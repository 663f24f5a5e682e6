#pragma once
// The outlines of the bricks that are not plain squares or discs, in the unit cell, for their
// colliders and sprites. Corners are numbered 0 top-right, 1 top-left, 2 bottom-left,
// 3 bottom-right.
#include <vector>

#include "engine/core/Math.h"

namespace orbit::templates {

// The rounded bricks: a quarter disc of radius 1 centred on the corner opposite `corner`, which
// is the unit square with that corner rounded off.
std::vector<engine::Vec2> RoundedCornerSquare(int corner);
// The triangles: the unit square without `missingCorner`.
std::vector<engine::Vec2> Triangle(int missingCorner);

// The same outlines moved inwards by `d` (a lighter face inside each brick's coloured rim).
std::vector<engine::Vec2> TriangleInset(int missingCorner, float d);
std::vector<engine::Vec2> RoundedCornerSquareInset(int corner, float d);

}  // namespace orbit::templates
