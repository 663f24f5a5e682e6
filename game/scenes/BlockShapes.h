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

// The box a brick's number of `characters` digits takes at text size `size`: each digit `advance`
// of the size wide, the digits `height` of it tall, and the rim `rim` of it on every side.
struct NumberBox {
    float advance = 0.7f;
    float height = 0.75f;
    float rim = 0;
    engine::Vec2 At(int characters, float size) const {
        return {size * (advance * static_cast<float>(characters) + 2 * rim), size * (height + 2 * rim)};
    }
};

// Where a brick's number stands and how big it may be. The centre is where numbers of one to three
// digits grow largest inside the brick's face, no further than kMostLabelShift from the centroid of
// the brick's shape (the middle the eye sees): in a triangle that is a little towards the right
// angle, where the face is widest. sizes[n - 1] is the largest size (up to `mostSize`) at which a
// number of n digits still fits inside the face around that centre.
constexpr float kMostLabelShift = 0.06f;  // of the brick's side
constexpr int kLabelLengths = 4;
struct LabelSpot {
    engine::Vec2 centre;
    float sizes[kLabelLengths] = {};
};
LabelSpot LabelSpotFor(const engine::ShapeSpec& body, const engine::ShapeSpec& face, const NumberBox& number,
                       float mostSize);
// The largest size (up to `mostSize`, to a hundred-thousandth of it) at which the number's box of
// `characters` digits centred on `centre` lies inside the convex polygon.
float LargestFittingSize(const std::vector<engine::Vec2>& convex, engine::Vec2 centre,
                         const NumberBox& number, int characters, float mostSize);

}  // namespace orbit::templates
