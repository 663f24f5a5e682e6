#include "engine/render/ShapeMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
Vec2 Direction(float radians) {
    return {std::cos(radians), std::sin(radians)};
}

bool Inside(Vec2 p, Vec2 e0, Vec2 e1) {
    return Cross(e1 - e0, p - e0) >= 0;
}

Vec2 Intersect(Vec2 p0, Vec2 p1, Vec2 e0, Vec2 e1) {
    const Vec2 r = p1 - p0, s = e1 - e0;
    const float denom = Cross(r, s);
    if (std::fabs(denom) < 1e-12f) return p0;
    const float t = Cross(e0 - p0, s) / denom;
    return p0 + r * t;
}

Outline Box(Vec2 min, Vec2 max) {
    return {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
}

}  // namespace

Outline RectangleCorners(Vec2 size) {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    return {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
}

Outline RightTriangleCorners(Vec2 size, RightAngleCorner corner) {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const Vec2 bl{-hx, -hy}, br{hx, -hy}, tr{hx, hy}, tl{-hx, hy};
    switch (corner) {
        case RightAngleCorner::BottomLeft:
            return {bl, br, tl};
        case RightAngleCorner::BottomRight:
            return {bl, br, tr};
        case RightAngleCorner::TopRight:
            return {br, tr, tl};
        case RightAngleCorner::TopLeft:
            return {bl, tr, tl};
    }
    return {bl, br, tl};
}

Outline RoundCorners(const Outline& corners, float radius, int segments) {
    Outline out;
    RoundCorners(corners, radius, segments, out);
    return out;
}

void RoundCorners(const Outline& corners, float radius, int segments, Outline& out) {
    const std::size_t n = corners.size();
    out.clear();
    if (n < 3 || radius <= 0 || segments < 1) {
        out.assign(corners.begin(), corners.end());
        return;
    }
    out.reserve(n * static_cast<std::size_t>(segments + 1));
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = corners[i];
        const Vec2 toPrev = corners[(i + n - 1) % n] - p, toNext = corners[(i + 1) % n] - p;
        const float lenPrev = toPrev.Length(), lenNext = toNext.Length();
        if (lenPrev < 1e-6f || lenNext < 1e-6f) {
            out.push_back(p);
            continue;
        }
        const Vec2 u = toPrev / lenPrev, v = toNext / lenNext;
        const float cosTheta = std::clamp(Vec2::Dot(u, v), -1.f, 1.f);
        const float theta = std::acos(cosTheta);  // interior angle
        if (theta < 1e-4f || theta > kPi - 1e-4f) {
            out.push_back(p);
            continue;
        }
        const float tanHalf = std::tan(theta * 0.5f);
        // Both neighbours round too, so a corner may use at most half of each edge.
        const float tangent = std::min(radius / tanHalf, 0.5f * std::min(lenPrev, lenNext));
        const float r = tangent * tanHalf;
        const Vec2 center = p + (u + v).Normalized() * (r / std::sin(theta * 0.5f));
        const Vec2 t1 = p + u * tangent, t2 = p + v * tangent;
        const float a1 = std::atan2(t1.y - center.y, t1.x - center.x);
        float sweep = std::atan2(t2.y - center.y, t2.x - center.x) - a1;
        while (sweep < 0) sweep += 2 * kPi;
        while (sweep > 2 * kPi) sweep -= 2 * kPi;
        for (int k = 0; k <= segments; ++k) out.push_back(center + Direction(a1 + sweep * k / segments) * r);
    }
}

Outline Ellipse(Vec2 center, Vec2 radii, int segments) {
    segments = std::max(segments, 3);
    Outline out(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const Vec2 d = Direction(2 * kPi * i / segments);
        out[static_cast<std::size_t>(i)] = {center.x + d.x * radii.x, center.y + d.y * radii.y};
    }
    return out;
}

int ArcSegments(float radiusPixels, float degrees) {
    // About one piece for every four pixels of arc: smooth on screen, cheap for small shapes.
    const float arc = std::fabs(radiusPixels) * std::fabs(degrees) * kPi / 180.f;
    return std::clamp(static_cast<int>(std::ceil(arc / 4.f)), 1, 64);
}

float SignedArea(const Outline& polygon) {
    float area = 0;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) area += Cross(polygon[i], polygon[(i + 1) % n]);
    return area * 0.5f;
}

Outline ClipConvex(const Outline& subject, const Outline& clip) {
    Outline out, work;
    ClipConvex(subject, clip, out, work);
    return out;
}

void ClipConvex(const Outline& subject, const Outline& clip, Outline& out, Outline& work) {
    out.assign(subject.begin(), subject.end());
    for (std::size_t i = 0, n = clip.size(); i < n && !out.empty(); ++i) {
        const Vec2 e0 = clip[i], e1 = clip[(i + 1) % n];
        Outline& input = work;
        input.swap(out);
        out.clear();
        for (std::size_t j = 0, m = input.size(); j < m; ++j) {
            const Vec2 cur = input[j], prev = input[(j + m - 1) % m];
            const bool curIn = Inside(cur, e0, e1), prevIn = Inside(prev, e0, e1);
            if (curIn) {
                if (!prevIn) out.push_back(Intersect(prev, cur, e0, e1));
                out.push_back(cur);
            } else if (prevIn) {
                out.push_back(Intersect(prev, cur, e0, e1));
            }
        }
    }
    if (out.size() < 3) out.clear();
}

std::vector<Outline> FillHorizontal(const Outline& shape, Vec2 min, Vec2 max, float amount, int origin) {
    amount = Clamp01(amount);
    if (amount <= 0) return {};
    if (amount >= 1) return {shape};
    const float w = (max.x - min.x) * amount;
    const Vec2 lo{origin == 1 ? max.x - w : min.x, min.y - 1}, hi{origin == 1 ? max.x : min.x + w, max.y + 1};
    Outline part = ClipConvex(shape, Box(lo, hi));
    if (part.empty()) return {};
    return {part};
}

std::vector<Outline> FillVertical(const Outline& shape, Vec2 min, Vec2 max, float amount, int origin) {
    amount = Clamp01(amount);
    if (amount <= 0) return {};
    if (amount >= 1) return {shape};
    const float h = (max.y - min.y) * amount;
    const Vec2 lo{min.x - 1, origin == 1 ? max.y - h : min.y}, hi{max.x + 1, origin == 1 ? max.y : min.y + h};
    Outline part = ClipConvex(shape, Box(lo, hi));
    if (part.empty()) return {};
    return {part};
}

std::vector<Outline> FillRadial360(const Outline& shape, Vec2 center, float reach, float amount, int origin,
                                   bool clockwise) {
    amount = Clamp01(amount);
    if (amount <= 0) return {};
    if (amount >= 1) return {shape};
    static constexpr float kOriginDegrees[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = kOriginDegrees[std::clamp(origin, 0, 3)];
    const float sweep = amount * 360.f;
    const int pieces = static_cast<int>(std::ceil(sweep / 90.f));
    std::vector<Outline> out;
    for (int k = 0; k < pieces; ++k) {
        const float s = sweep * k / pieces, e = sweep * (k + 1) / pieces, m = (s + e) * 0.5f;
        auto at = [&](float progress) {
            const float deg = start + (clockwise ? -progress : progress);
            return center + Direction(deg * kPi / 180.f) * reach;
        };
        Outline wedge =
            clockwise ? Outline{center, at(e), at(m), at(s)} : Outline{center, at(s), at(m), at(e)};
        Outline part = ClipConvex(shape, wedge);
        if (!part.empty()) out.push_back(std::move(part));
    }
    return out;
}

void FillRadialOutline(const Outline& shape, Vec2 center, float amount, int origin, bool clockwise,
                       Outline& out) {
    out.clear();
    amount = Clamp01(amount);
    const std::size_t n = shape.size();
    if (amount <= 0 || n < 3) return;
    if (amount >= 1) {
        out.assign(shape.begin(), shape.end());
        return;
    }
    static constexpr float kOriginDegrees[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = kOriginDegrees[std::clamp(origin, 0, 3)] * kPi / 180.f;
    const float sweep = amount * 2 * kPi;
    const float turn = clockwise ? -1.f : 1.f;
    // How far round the sweep each corner lies, in [0, 2π). A corner a rounding error either side
    // of the start lies on it (a disc's or pill's corner there comes twice, one copy either side).
    auto progress = [&](Vec2 p) {
        float a = (std::atan2(p.y - center.y, p.x - center.x) - start) * turn;
        while (a < 0) a += 2 * kPi;
        while (a >= 2 * kPi) a -= 2 * kPi;
        return a < 1e-5f || a > 2 * kPi - 1e-5f ? 0.f : a;
    };
    // Corners in the sweep's direction: the outline's order, or backwards for a clockwise fill.
    auto corner = [&](std::size_t k) { return shape[clockwise ? (n - k % n) % n : k % n]; };
    std::size_t first = 0;
    float least = 1e30f;
    for (std::size_t k = 0; k < n; ++k)
        if (const float a = progress(corner(k)); a < least) {
            least = a;
            first = k;
        }
    // Where a ray from the centre at `progress` crosses the edge from corner k - 1 to corner k.
    auto cut = [&](float along, std::size_t k) {
        const Vec2 d = Direction(start + turn * along), e0 = corner(k + n - 1), e1 = corner(k);
        // A repeated corner has no edge to cross: the ray goes through the corner itself.
        if ((e1 - e0).SqrLength() < 1e-12f * (e1 - center).SqrLength()) return e1;
        return Intersect(center, center + d, e0, e1);
    };
    out.push_back(center);
    out.push_back(cut(0, first));
    // On round the sweep until it ends, or until the walk comes back to the start (a drop of
    // nearly a turn; a repeated corner may drop by a rounding error).
    std::size_t k = first;
    for (float last = 0; k < first + n; ++k) {
        const float along = progress(corner(k));
        if (along >= sweep || along < last - kPi) break;
        out.push_back(corner(k));
        last = along;
    }
    out.push_back(cut(sweep, k));
    // A clockwise sweep walked the outline backwards: turn it to the usual winding.
    if (clockwise) std::reverse(out.begin() + 1, out.end());
}

std::vector<int> TriangulatePolygon(const Outline& polygon) {
    const int n = static_cast<int>(polygon.size());
    std::vector<int> tris;
    if (n < 3) return tris;
    std::vector<int> idx(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) idx[static_cast<std::size_t>(i)] = i;
    if (SignedArea(polygon) < 0) std::reverse(idx.begin(), idx.end());
    auto pt = [&](int i) { return polygon[static_cast<std::size_t>(i)]; };
    auto inTriangle = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
    };
    int guard = n * n;
    while (idx.size() > 3 && guard-- > 0) {
        const std::size_t m = idx.size();
        bool clipped = false;
        for (std::size_t i = 0; i < m; ++i) {
            const int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            const Vec2 a = pt(ia), b = pt(ib), c = pt(ic);
            if (Cross(b - a, c - b) <= 0) continue;  // reflex or flat: not an ear
            bool empty = true;
            for (std::size_t j = 0; j < m && empty; ++j) {
                const int ij = idx[j];
                if (ij == ia || ij == ib || ij == ic) continue;
                if (inTriangle(pt(ij), a, b, c)) empty = false;
            }
            if (!empty) continue;
            tris.insert(tris.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple: fall back to a fan for what is left
    }
    for (std::size_t i = 1; i + 1 < idx.size(); ++i) tris.insert(tris.end(), {idx[0], idx[i], idx[i + 1]});
    return tris;
}

Outline OutlineMiters(const Outline& polygon) {
    Outline out;
    OutlineMiters(polygon, out);
    return out;
}

void OutlineMiters(const Outline& polygon, Outline& out) {
    const std::size_t n = polygon.size();
    out.assign(n, Vec2{0, 0});
    if (n < 3) return;
    const float winding = SignedArea(polygon) >= 0 ? 1.f : -1.f;
    // Where two arcs meet (a disc or a pill made of rounded corners) the same point comes twice, a
    // rounding error apart. So short an edge has no direction of its own: both copies take the
    // edges beyond it, so they move together and the rim's outlines cannot cross over.
    float longest = 0;
    for (std::size_t i = 0; i < n; ++i)
        longest = std::max(longest, (polygon[(i + 1) % n] - polygon[i]).Length());
    const float tiny = longest * 1e-4f;
    auto outward = [&](Vec2 from, Vec2 to) {
        const Vec2 e = (to - from).Normalized();
        return Vec2{e.y * winding, -e.x * winding};
    };
    auto away = [&](std::size_t i, std::size_t step) {  // the next corner that is not this one
        std::size_t j = (i + step) % n;
        for (std::size_t k = 0; k < n && (polygon[j] - polygon[i]).Length() <= tiny; ++k) j = (j + step) % n;
        return polygon[j];
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = polygon[i];
        Vec2 n1 = outward(away(i, n - 1), p), n2 = outward(p, away(i, 1));
        if (n1.SqrLength() == 0) n1 = n2;  // every corner the same point
        if (n2.SqrLength() == 0) n2 = n1;
        const Vec2 sum = n1 + n2;
        // The miter m = (n1 + n2) / (1 + n1·n2) moves both edges by exactly one unit.
        const float denom = 1.f + Vec2::Dot(n1, n2);
        Vec2 m = denom > 1e-6f ? sum / denom : n1;
        const float len = m.Length();
        if (len > kMostMiter) m = m * (kMostMiter / len);
        out[i] = m;
    }
}

float InnerReach(const Outline& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) return 0;
    const float area = SignedArea(polygon);
    if (std::fabs(area) < 1e-12f) return 0;
    float cx = 0, cy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = polygon[i], b = polygon[(i + 1) % n];
        const float cross = Cross(a, b);
        cx += (a.x + b.x) * cross;
        cy += (a.y + b.y) * cross;
    }
    const Vec2 centre{cx / (6 * area), cy / (6 * area)};
    float reach = 1e30f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = polygon[i], e = polygon[(i + 1) % n] - a;
        const float len = e.Length();
        if (len < 1e-9f) continue;
        reach = std::min(reach, std::fabs(Cross(e, centre - a)) / len);
    }
    return reach < 1e30f ? reach : 0;
}

}  // namespace engine
