#pragma once
// Outlines of the flat shapes the game draws (rectangles, rounded rectangles, right triangles,
// circles, polygons), clipping for filled images, and their triangulation. Pure geometry: no
// drawing, so the tests can check it directly.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

using Outline = std::vector<Vec2>;

// Where the right angle of a right triangle sits.
enum class RightAngleCorner { BottomLeft, BottomRight, TopRight, TopLeft };

// Corners of the w×h rectangle centred on the origin, counter-clockwise from bottom-left.
Outline RectangleCorners(Vec2 size);
// The right triangle filling half of the w×h rectangle, counter-clockwise.
Outline RightTriangleCorners(Vec2 size, RightAngleCorner corner);
// A convex counter-clockwise polygon with every corner replaced by an arc of `radius`
// (shrunk where an edge is too short for it) drawn with `segments` pieces.
Outline RoundCorners(const Outline& corners, float radius, int segments);
// The same into `out`, which keeps its memory from call to call (`out` must not be `corners`).
void RoundCorners(const Outline& corners, float radius, int segments, Outline& out);
Outline Ellipse(Vec2 center, Vec2 radii, int segments);

// How many pieces make a smooth arc of this many pixels of radius over `degrees`.
int ArcSegments(float radiusPixels, float degrees);

float SignedArea(const Outline& polygon);
// Convex clipping (Sutherland–Hodgman): the part of `subject` inside the convex `clip`.
Outline ClipConvex(const Outline& subject, const Outline& clip);
// The same into `out`, with `work` as scratch space; both keep their memory from call to call.
void ClipConvex(const Outline& subject, const Outline& clip, Outline& out, Outline& work);

// The share of a convex outline that a partly filled image shows. Horizontal and vertical fills
// grow from `origin` 0 (left / bottom) or 1 (right / top); a radial fill sweeps `amount`·360°
// around `center` from origin 0 bottom, 1 right, 2 top, 3 left, clockwise or not. Radial pieces
// come back as several convex outlines.
std::vector<Outline> FillHorizontal(const Outline& shape, Vec2 min, Vec2 max, float amount, int origin);
std::vector<Outline> FillVertical(const Outline& shape, Vec2 min, Vec2 max, float amount, int origin);
std::vector<Outline> FillRadial360(const Outline& shape, Vec2 center, float reach, float amount, int origin,
                                   bool clockwise);

// A radial fill as one outline: the part of the convex counter-clockwise `shape` (which holds
// `center`) swept as FillRadial360 sweeps it, starting at `center` and star-shaped around it, so
// a fan from its first corner fills it. The whole shape when `amount` is 1, empty when 0.
void FillRadialOutline(const Outline& shape, Vec2 center, float amount, int origin, bool clockwise,
                       Outline& out);

// Triangles of a simple polygon of either winding (ear clipping), as index triples.
std::vector<int> TriangulatePolygon(const Outline& polygon);

// For each corner of a simple polygon (either winding), the step that moves both of its edges
// outwards by one unit: corner + step·d is the outline grown by d, corner − step·d shrunk by d.
// Very sharp corners are held to kMostMiter so a spike does not shoot out.
constexpr float kMostMiter = 3.f;
Outline OutlineMiters(const Outline& polygon);
void OutlineMiters(const Outline& polygon, Outline& miters);
// How far the outline may shrink before it folds over itself: the distance from its centroid to
// the nearest edge (exact for discs and triangles' incircles, a safe bound for the bricks).
float InnerReach(const Outline& polygon);

// How wide the soft rim across a curved or slanted edge is, in screen pixels: half inside the
// old edge, half outside, so the shape keeps its size and an edge on a pixel boundary stays crisp.
constexpr float kFeatherPixels = 1.f;

}  // namespace engine
