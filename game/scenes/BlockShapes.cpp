/*
 * Builds brick outlines as point lists in a unit cell centred on the origin, and works out where a
 * number fits inside one. The outlines generated here run counterclockwise. LabelSpotFor ties the
 * rest together: ShapePolygon turns the face into points, AreaCentroid gives the spot to search
 * around, and LargestFittingSize scores a spot by bisecting over ConvexContainsBox. That last test
 * holds only for convex polygons, so a new outline that carries a number must be convex too.
 * Nothing is kept between calls.
 */
#include "game/scenes/BlockShapes.h"

#include <algorithm>
#include <cmath>

namespace orbit::templates {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

// Expects `corner` in 0 to 3. The result is 12 points: the disc's centre, then 11 along the arc.
std::vector<engine::Vec2> RoundedCornerSquare(int corner) {
    const float h = 0.5f;
    const engine::Vec2 corners[4] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    // Two steps round the list is the opposite corner, so corner 3 gives (3 + 2) % 4 = 1.
    const engine::Vec2 centre = corners[(corner + 2) % 4];
    std::vector<engine::Vec2> pts{centre};
    const int segments = 10;
    for (int s = 0; s <= segments; ++s) {
        // The corner's number also picks the quarter turn. Corner 0 sweeps 0° to 90° from (-0.5,
        // -0.5), so the arc starts at (0.5, -0.5) and ends at (-0.5, 0.5), the two corners next to
        // the rounded one.
        const float a = (corner * 90.f + 90.f * s / segments) * kPi / 180.f;
        pts.push_back({centre.x + std::cos(a), centre.y + std::sin(a)});
    }
    return pts;
}

// Skipping one corner keeps the others in counterclockwise order. An index outside 0 to 3 skips
// nothing and gives the whole square.
std::vector<engine::Vec2> Triangle(int missingCorner) {
    const float h = 0.5f;
    const engine::Vec2 corners[4] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    std::vector<engine::Vec2> pts;
    for (int i = 0; i < 4; ++i)
        if (i != missingCorner) pts.push_back(corners[i]);
    return pts;
}

std::vector<engine::Vec2> TriangleInset(int missingCorner, float d) {
    // A right triangle with unit legs: its incircle has radius (2 - √2) / 2, centred that far from
    // both legs; scaling about that centre moves every edge in by the same amount.
    const float r = (2.f - std::sqrt(2.f)) / 2.f;
    // With d = 0.1, r is about 0.293 and k about 0.659. d must stay below r: at r the triangle
    // shrinks to a point, and beyond it k turns negative and mirrors the triangle through the
    // centre.
    const float k = (r - d) / r;
    const std::vector<engine::Vec2> pts = Triangle(missingCorner);
    const float h = 0.5f;
    const engine::Vec2 corners[4] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    const engine::Vec2 rightAngle = corners[(missingCorner + 2) % 4];  // opposite the missing corner
    // Signs that lead from the right angle into the square. With corner 0 missing, the right angle
    // is (-0.5, -0.5), inward is (1, 1) and the incircle's centre lands near (-0.207, -0.207).
    const engine::Vec2 inward{rightAngle.x < 0 ? 1.f : -1.f, rightAngle.y < 0 ? 1.f : -1.f};
    const engine::Vec2 centre{rightAngle.x + inward.x * r, rightAngle.y + inward.y * r};
    std::vector<engine::Vec2> out;
    for (const engine::Vec2& p : pts)
        out.push_back({centre.x + (p.x - centre.x) * k, centre.y + (p.y - centre.y) * k});
    return out;
}

std::vector<engine::Vec2> RoundedCornerSquareInset(int corner, float d) {
    const float h = 0.5f;
    const engine::Vec2 corners[4] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    const engine::Vec2 c = corners[(corner + 2) % 4];
    const engine::Vec2 centre{c.x + (c.x < 0 ? d : -d), c.y + (c.y < 0 ? d : -d)};
    // The centre has moved d along both axes, which is d·√2 along the diagonal, and the arc must
    // come in by d as well, so the radius loses both. For d = 0.1 it is about 0.759. The gap to
    // the outer arc is exactly d on the diagonal and a little wider towards the arc's ends. The
    // radius stays positive only while d is below about 0.414.
    const float radius = 1.f - d * (1.f + std::sqrt(2.f));
    std::vector<engine::Vec2> pts{centre};
    const int segments = 10;
    for (int s = 0; s <= segments; ++s) {
        const float a = (corner * 90.f + 90.f * s / segments) * kPi / 180.f;
        pts.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return pts;
}

// Sums the signed triangles between the origin and the edges. `area` ends up as twice the signed
// area, so the usual division by six areas becomes 3 * area, and the sign cancels for either
// winding. The triangle without corner 0 gives area 1 and cx = cy = -0.5, so its centroid is
// (-1/6, -1/6).
engine::Vec2 AreaCentroid(const std::vector<engine::Vec2>& polygon) {
    double area = 0, cx = 0, cy = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const engine::Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const double cross = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        area += cross;
        cx += (a.x + b.x) * cross;
        cy += (a.y + b.y) * cross;
    }
    // An empty list or points on one line enclose no area; the origin is returned instead of
    // dividing by zero.
    if (std::abs(area) < 1e-12) return {0, 0};
    return {static_cast<float>(cx / (3 * area)), static_cast<float>(cy / (3 * area))};
}

std::vector<engine::Vec2> ShapePolygon(const engine::ShapeSpec& shape) {
    const float hx = shape.size.x / 2, hy = shape.size.y / 2;
    switch (shape.kind) {
        case engine::ShapeKind::Polygon:
            return shape.points;
        case engine::ShapeKind::Circle: {
            std::vector<engine::Vec2> pts;
            // The points lie on the circle, so the polygon stays just inside the disc and a box
            // that fits it also fits the disc.
            constexpr int kSides = 48;
            for (int i = 0; i < kSides; ++i) {
                const float a = 2 * kPi * static_cast<float>(i) / kSides;
                pts.push_back({hx * std::cos(a), hy * std::sin(a)});
            }
            return pts;
        }
        default:
            return {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    }
}

// A convex polygon holds a box exactly when it holds the box's four corners, so only those are
// tested.
bool ConvexContainsBox(const std::vector<engine::Vec2>& convex, engine::Vec2 centre, engine::Vec2 size) {
    if (convex.size() < 3) return false;
    // Each corner on the inner side of every edge, whichever way the polygon winds.
    double winding = 0;
    for (std::size_t i = 0; i < convex.size(); ++i) {
        const engine::Vec2 a = convex[i], b = convex[(i + 1) % convex.size()];
        winding += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    const float side = winding > 0 ? 1.f : -1.f;
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            const engine::Vec2 p{centre.x + sx * size.x, centre.y + sy * size.y};
            for (std::size_t i = 0; i < convex.size(); ++i) {
                const engine::Vec2 a = convex[i], b = convex[(i + 1) % convex.size()];
                // Positive when p is left of the edge, the inner side for a counterclockwise
                // polygon; `side` flips it for a clockwise one. The small tolerance lets a corner
                // lying on an edge count as inside despite rounding.
                const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                if (cross * side < -1e-6f) return false;
            }
        }
    return true;
}

float LargestFittingSize(const std::vector<engine::Vec2>& convex, engine::Vec2 centre,
                         const NumberBox& number, int characters, float mostSize) {
    if (ConvexContainsBox(convex, centre, number.At(characters, mostSize))) return mostSize;
    // Bisection works because a box growing about a fixed centre never fits again once it has
    // stopped fitting. `fits` is raised only to sizes that passed, so returning it errs on the
    // small side. With a limit of 0.6 and mostSize 1, the tries go 0.5, 0.75, 0.625, 0.5625. If
    // the centre is outside the polygon nothing passes and the result is 0.
    float fits = 0, fails = mostSize;
    while (fails - fits > mostSize * 1e-5f) {
        const float mid = (fits + fails) / 2;
        (ConvexContainsBox(convex, centre, number.At(characters, mid)) ? fits : fails) = mid;
    }
    return fits;
}

// The spot is measured against `face` but centred by `body`, so both must share one origin.
LabelSpot LabelSpotFor(const engine::ShapeSpec& body, const engine::ShapeSpec& face, const NumberBox& number,
                       float mostSize) {
    LabelSpot spot;
    const std::vector<engine::Vec2> inside = ShapePolygon(face);
    // A square's or a disc's number stays in its middle, the best spot of a shape that is the same
    // all round it.
    const bool symmetric = body.kind != engine::ShapeKind::Polygon;
    const engine::Vec2 centroid = symmetric ? engine::Vec2{0, 0} : AreaCentroid(body.points);
    // The centre: the best spot for one to three digits together (the sum of their sizes) on rings
    // round the centroid (every 9°, so a triangle's diagonal is on them), and of the spots that
    // are as good (to a ten-thousandth) the nearest to the centroid.
    const int rings = symmetric ? 0 : 6, angles = 40;
    struct Candidate {
        engine::Vec2 at;
        float shift, size;
    };
    std::vector<Candidate> candidates;
    float best = 0;
    for (int ring = 0; ring <= rings; ++ring)
        for (int a = 0; a < (ring == 0 ? 1 : angles); ++a) {
            const float shift = kMostLabelShift * static_cast<float>(ring) / static_cast<float>(rings);
            const float angle = 2 * kPi * static_cast<float>(a) / static_cast<float>(angles);
            const engine::Vec2 at{centroid.x + shift * std::cos(angle), centroid.y + shift * std::sin(angle)};
            float size = 0;
            // Adding the sizes lets all three lengths weigh in. A length already capped at
            // mostSize in two spots favours neither of them.
            for (int n = 1; n <= 3; ++n) size += LargestFittingSize(inside, at, number, n, mostSize);
            candidates.push_back({at, shift, size});
            best = std::max(best, candidates.back().size);
        }
    // The choice needs a second pass, since `best` is final only after all the candidates are
    // scored.
    float nearest = 1e9f;
    for (const Candidate& c : candidates)
        if (c.size >= best - mostSize * 1e-4f && c.shift < nearest) {
            nearest = c.shift;
            spot.centre = c.at;
        }
    // A hair inside the largest fit, so no rounding puts the rim on the face's edge.
    for (int n = 1; n <= kLabelLengths; ++n)
        spot.sizes[n - 1] = 0.99f * LargestFittingSize(inside, spot.centre, number, n, mostSize);
    return spot;
}

}  // namespace orbit::templates
