/*
 * Cuts outlines into convex pieces and checks each shape before it goes to Box2D. DecomposePolygon
 * works in the collider's own space: it cleans the ring, makes it counter-clockwise, then either
 * splits it directly when convex or cuts it into triangles and merges them. Later, points mapped
 * by ShapeFrame::Apply pass through the Add functions, which check them again because scaling can
 * collapse a good piece. The functions share no state beyond the constants below.
 */
#include "engine/physics/ShapeGeometry.h"

#include <box2d/b2_common.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// Box2D welds corners closer than half a linear slop; stay a little above that so its own
// welding never drops a corner we kept.
constexpr float kWeld = 0.6f * b2_linearSlop;
// Box2D asserts on a polygon whose area is below its epsilon; keep well clear of it.
constexpr float kMinArea = 4e-6f;
constexpr float kMinRadius = 1e-5f;

// Positive when b lies counter-clockwise from a, zero when they are parallel.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
// Twice the signed area of the triangle o, a, b: positive for a left turn. (0, 0), (1, 0), (0, 1)
// gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return Cross(a - o, b - o);
}

// Shoelace sum, positive for a counter-clockwise loop. The unit square from (0, 0) adds 0, 1, 1
// and 0, and half of that is 1. Doubles limit the rounding when large products cancel.
double SignedArea(const std::vector<Vec2>& loop) {
    double a = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vec2 p = loop[i], q = loop[(i + 1) % loop.size()];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return a * 0.5;
}

// A turn of less than this (as the sine of the angle) counts as a straight line.
bool IsStraight(Vec2 a, Vec2 b, Vec2 c) {
    const Vec2 u = b - a, v = c - b;
    const float lu = u.Length(), lv = v.Length();
    if (lu == 0 || lv == 0) return true;
    // The cross product is lu * lv * sine, so scaling the limit by both lengths makes the test
    // independent of size. A corner that doubles straight back also has sine 0 and counts as
    // straight.
    return std::fabs(Cross(u, v)) <= 1e-6f * lu * lv;
}

// Drops repeated corners and corners on a straight line, in place.
void Clean(std::vector<Vec2>& loop, float weld) {
    bool changed = true;
    while (changed && loop.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < loop.size() && loop.size() >= 3; ++i) {
            const Vec2 prev = loop[(i + loop.size() - 1) % loop.size()];
            const Vec2 cur = loop[i];
            const Vec2 next = loop[(i + 1) % loop.size()];
            if ((cur - next).SqrLength() <= weld * weld || IsStraight(prev, cur, next)) {
                // Removing a corner gives its neighbours a new angle, so the scan starts again
                // from the beginning. The loop may end with two corners, which is why callers
                // check the size afterwards.
                loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                break;
            }
        }
    }
}

bool IsConvexCcw(const std::vector<Vec2>& ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = ring[i], b = ring[(i + 1) % n], c = ring[(i + 2) % n];
        const Vec2 u = b - a, v = c - b;
        // Right turns up to a sine of 1e-6 pass, so straight corners and rounding noise do not
        // make a ring concave.
        if (Cross(u, v) < -1e-6f * u.Length() * v.Length()) return false;
    }
    return true;
}

// Expects a counter-clockwise triangle. Points on its border count as inside, so a corner that
// touches a candidate ear blocks it.
bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon into index triangles.
bool Triangulate(const std::vector<Vec2>& ring, std::vector<std::vector<int>>& triangles) {
    // v holds the corners still uncut, as indices into ring. An ear is a left turn whose triangle
    // contains no other remaining corner; cutting it removes its middle corner. The L shape (0,0),
    // (2,0), (2,1), (1,1), (1,2), (0,2) gives {0,1,2}, {0,2,3}, {5,0,3} and finally {3,4,5}.
    std::vector<int> v(ring.size());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int>(i);
    while (v.size() > 3) {
        bool clipped = false;
        const std::size_t n = v.size();
        for (std::size_t i = 0; i < n; ++i) {
            const int ip = v[(i + n - 1) % n], ic = v[i], in = v[(i + 1) % n];
            const Vec2 a = ring[ip], b = ring[ic], c = ring[in];
            if (Cross(a, b, c) <= 0) continue;  // reflex corner
            bool empty = true;
            for (int k : v) {
                if (k == ip || k == ic || k == in) continue;
                if (PointInTriangle(ring[k], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            triangles.push_back({ip, ic, in});
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Clipping can leave a corner on a straight line, which is never an ear: drop it.
            for (std::size_t i = 0; i < n && !clipped; ++i) {
                const Vec2 a = ring[v[(i + n - 1) % n]], b = ring[v[i]], c = ring[v[(i + 1) % n]];
                if (IsStraight(a, b, c)) {
                    v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                    clipped = true;
                }
            }
        }
        if (!clipped) return false;  // self-intersecting outline
    }
    triangles.push_back({v[0], v[1], v[2]});
    return true;
}

// Hertel–Mehlhorn: glue neighbouring pieces across a shared edge while the result stays convex
// and within Box2D's corner limit.
void MergeConvex(const std::vector<Vec2>& ring, std::vector<std::vector<int>>& pieces) {
    auto toPoints = [&](const std::vector<int>& idx) {
        std::vector<Vec2> p;
        p.reserve(idx.size());
        for (int i : idx) p.push_back(ring[i]);
        return p;
    };
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < pieces.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                const auto& A = pieces[i];
                const auto& B = pieces[j];
                // The two shared corners are counted twice, hence the minus 2: two pieces of 5
                // corners merge into 8, which still fits.
                if (A.size() + B.size() - 2 > b2_maxPolygonVertices) continue;
                for (std::size_t ea = 0; ea < A.size() && !merged; ++ea) {
                    const int a0 = A[ea], a1 = A[(ea + 1) % A.size()];
                    for (std::size_t eb = 0; eb < B.size(); ++eb) {
                        // Both pieces run counter-clockwise, so a shared edge appears in opposite
                        // directions: a0 to a1 in A, a1 to a0 in B.
                        if (B[eb] != a1 || B[(eb + 1) % B.size()] != a0) continue;
                        // A from a1 round to a0, then B's corners between a0 and a1.
                        std::vector<int> ring2;
                        for (std::size_t k = 0; k < A.size(); ++k)
                            ring2.push_back(A[(ea + 1 + k) % A.size()]);
                        for (std::size_t k = 2; k < B.size(); ++k) ring2.push_back(B[(eb + k) % B.size()]);
                        // For the L shape above, {0,1,2} and {0,2,3} become {0,1,2,3}. Adding
                        // {5,0,3} would bend inwards at corner 3, so that one joins {3,4,5}
                        // instead, leaving two pieces.
                        if (IsConvexCcw(toPoints(ring2))) {
                            pieces[i] = std::move(ring2);
                            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                            // Ends all the inner loops, since the erase has shifted the list; the
                            // outer loop then searches again from the first pair.
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }
}

void SplitConvex(const std::vector<Vec2>& ring, std::vector<std::vector<Vec2>>& out) {
    const std::size_t n = ring.size();
    if (n <= b2_maxPolygonVertices) {
        out.push_back(ring);
        return;
    }
    // A fan from corner 0: each piece takes 7 consecutive corners plus corner 0.
    for (std::size_t i = 1; i + 1 < n; i += b2_maxPolygonVertices - 2) {
        // Neighbouring pieces share a corner so no gap opens. With 12 corners the first piece is 0
        // and 1 to 7, the second 0 and 7 to 11.
        std::vector<Vec2> piece{ring[0]};
        for (std::size_t k = i; k <= std::min(i + b2_maxPolygonVertices - 2, n - 1); ++k)
            piece.push_back(ring[k]);
        out.push_back(std::move(piece));
    }
}

// Monotone chain: sorts left to right, builds the lower side forwards and the upper side
// backwards, giving a counter-clockwise hull. Needs at least one point; both callers pass three or
// more. Popping on a cross product of 0 also drops corners on a straight edge.
std::vector<Vec2> ConvexHull(std::vector<Vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // t keeps the upper pass from popping the finished lower side.
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The upper pass ends on the starting point again, so the last entry is dropped.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

}  // namespace

Vec2 ShapeFrame::Apply(Vec2 p) const {
    // Scaling must come before the turn: (1, 0) with scale (2, 1) and a quarter turn goes to (2,
    // 0), then (0, 2). A negative scale on one axis reverses the winding, which AddConvexPiece
    // undoes by rebuilding the hull.
    p = {p.x * scale.x, p.y * scale.y};
    if (angle != 0) {
        const float c = std::cos(angle), s = std::sin(angle);
        p = {p.x * c - p.y * s, p.x * s + p.y * c};
    }
    return p + origin;
}

float ShapeFrame::MaxAbsScale() const {
    // The sign is ignored: a scale of (-3, 2) gives 3.
    return std::max(std::fabs(scale.x), std::fabs(scale.y));
}

bool IsFinite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool AddConvexPiece(const Vec2* points, int count, std::vector<ShapePiece>& out) {
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    std::vector<Vec2> unique;
    unique.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!IsFinite(points[i])) return false;
        bool dup = false;
        for (Vec2 u : unique)
            if ((u - points[i]).SqrLength() < kWeld * kWeld) dup = true;
        if (!dup) unique.push_back(points[i]);
    }
    // A square with x scale 0 ends here: its four corners fall onto two points.
    if (unique.size() < 3) return false;
    std::vector<Vec2> hull = ConvexHull(unique);
    // The hull drops only corners its cross product finds exactly straight; this also removes the
    // nearly straight ones. Size and area are checked afterwards because this can shrink the ring.
    Clean(hull, kWeld);
    if (hull.size() < 3 || SignedArea(hull) < kMinArea) return false;
    ShapePiece piece;
    piece.kind = ShapePiece::Kind::Polygon;
    piece.count = static_cast<int>(hull.size());
    std::copy(hull.begin(), hull.end(), piece.points.begin());
    out.push_back(piece);
    return true;
}

bool AddCirclePiece(Vec2 center, float radius, std::vector<ShapePiece>& out) {
    // Zero and negative radii fail the minimum too.
    if (!IsFinite(center) || !std::isfinite(radius) || radius < kMinRadius) return false;
    ShapePiece piece;
    piece.kind = ShapePiece::Kind::Circle;
    piece.center = center;
    piece.radius = radius;
    out.push_back(piece);
    return true;
}

bool AddEdgePiece(Vec2 a, Vec2 b, std::vector<ShapePiece>& out) {
    if (!IsFinite(a) || !IsFinite(b) || (b - a).SqrLength() < kWeld * kWeld) return false;
    ShapePiece piece;
    piece.kind = ShapePiece::Kind::Edge;
    piece.count = 2;
    piece.points[0] = a;
    piece.points[1] = b;
    out.push_back(piece);
    return true;
}

std::vector<std::vector<Vec2>> DecomposePolygon(const std::vector<Vec2>& outline) {
    std::vector<std::vector<Vec2>> out;
    std::vector<Vec2> ring;
    ring.reserve(outline.size());
    for (Vec2 p : outline) {
        if (!IsFinite(p)) return out;
        ring.push_back(p);
    }
    // Far finer than kWeld, because the outline is not scaled yet and small details may grow. The
    // coarser weld follows in AddConvexPiece, in body space.
    Clean(ring, 1e-6f);
    if (ring.size() < 3) return out;
    const double area = SignedArea(ring);
    if (std::fabs(area) < 1e-12) return out;
    // The convexity test and the ear search both read a left turn as convex, so a clockwise ring
    // has to be turned round first.
    if (area < 0) std::reverse(ring.begin(), ring.end());

    if (IsConvexCcw(ring)) {
        SplitConvex(ring, out);
        return out;
    }
    std::vector<std::vector<int>> pieces;
    if (!Triangulate(ring, pieces)) {
        // A crossing outline has no inside to speak of; its hull is the closest honest shape.
        SplitConvex(ConvexHull(ring), out);
        return out;
    }
    MergeConvex(ring, pieces);
    for (const auto& idx : pieces) {
        std::vector<Vec2> p;
        for (int i : idx) p.push_back(ring[i]);
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace engine::physics_detail
