#include "game/scenes/BlockShapes.h"

#include <cmath>

namespace orbit::templates {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

std::vector<engine::Vec2> RoundedCornerSquare(int corner) {
    const float h = 0.5f;
    const engine::Vec2 corners[4] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    const engine::Vec2 centre = corners[(corner + 2) % 4];
    std::vector<engine::Vec2> pts{centre};
    const int segments = 10;
    for (int s = 0; s <= segments; ++s) {
        const float a = (corner * 90.f + 90.f * s / segments) * kPi / 180.f;
        pts.push_back({centre.x + std::cos(a), centre.y + std::sin(a)});
    }
    return pts;
}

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
    const float k = (r - d) / r;
    const std::vector<engine::Vec2> pts = Triangle(missingCorner);
    const float h = 0.5f;
    const engine::Vec2 corners[4] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
    const engine::Vec2 rightAngle = corners[(missingCorner + 2) % 4];  // opposite the missing corner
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
    const float radius = 1.f - d * (1.f + std::sqrt(2.f));
    std::vector<engine::Vec2> pts{centre};
    const int segments = 10;
    for (int s = 0; s <= segments; ++s) {
        const float a = (corner * 90.f + 90.f * s / segments) * kPi / 180.f;
        pts.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return pts;
}

}  // namespace orbit::templates
