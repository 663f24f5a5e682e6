// Cutting outlines into pieces Box2D accepts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/ShapeGeometry.h"

using namespace engine;
using namespace engine::physics_detail;

namespace {

// Shoelace formula: half the sum of the cross products of neighbouring corners, with the modulo
// closing the ring. The result is signed, positive for counter-clockwise, so a piece wound the
// wrong way lowers the total that the Decompose test adds up.
double Area(const std::vector<Vec2>& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return a / 2;
}

// Takes the cross product of the two edges meeting at each corner; a right turn makes it negative.
// The small tolerance lets straight corners and float rounding pass.
bool ConvexCcw(const std::vector<Vec2>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-6f) return false;
    }
    return true;
}

struct OutlineCase {
    const char* name;
    std::vector<Vec2> outline;
    double area;
};

class Decompose : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(Decompose, GivesConvexPiecesOfAtMostEightCornersCoveringTheOutline) {
    const auto pieces = DecomposePolygon(GetParam().outline);
    ASSERT_FALSE(pieces.empty());
    double total = 0;
    for (const auto& p : pieces) {
        EXPECT_GE(p.size(), 3u);
        EXPECT_LE(p.size(), 8u);
        EXPECT_TRUE(ConvexCcw(p));
        total += Area(p);
    }
    // A gap between pieces would lower the sum and an overlap would raise it.
    EXPECT_NEAR(total, GetParam().area, 1e-4);
}

std::vector<Vec2> Circle(int n, bool clockwise) {
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) {
        // A negative angle step walks the same circle clockwise. The last point is one step short
        // of a full turn, so the first corner is not repeated.
        const float a = (clockwise ? -1.f : 1.f) * 6.2831853f * i / n;
        p.push_back({std::cos(a), std::sin(a)});
    }
    return p;
}

// The polygon is n triangles around the centre, each with two sides of length 1 and area
// sin(2π/n)/2. Forty corners give about 3.129, a little under π, so the expected area must come
// from here and not from the circle.
double CircleArea(int n) {
    return 0.5 * n * std::sin(6.283185307179586 / n);
}

// Clockwise outlines still expect a positive area, so the pieces must come out counter-clockwise.
// Forty corners cannot fit in one piece of eight. The comb is a 5 by 1 base with three unit teeth,
// 5 + 3 = 8.
INSTANTIATE_TEST_SUITE_P(
    Outlines, Decompose,
    ::testing::Values(
        OutlineCase{"Triangle", {{0, 0}, {1, 0}, {0, 1}}, 0.5},
        OutlineCase{"ClockwiseSquare", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        OutlineCase{"ManyPointCircle", Circle(40, false), CircleArea(40)},
        OutlineCase{"ClockwiseCircle", Circle(9, true), CircleArea(9)},
        OutlineCase{"LShape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3},
        OutlineCase{
            "Comb",
            {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
            8},
        OutlineCase{
            "RepeatedAndStraightCorners", {{0, 0}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decompose, RefusesOutlinesWithoutArea) {
    EXPECT_TRUE(DecomposePolygon({{0, 0}, {1, 0}}).empty());
    EXPECT_TRUE(DecomposePolygon({{0, 0}, {1, 0}, {2, 0}}).empty());
    EXPECT_TRUE(DecomposePolygon({{0, 0}, {NAN, 0}, {0, 1}}).empty());
}

TEST(ConvexPiece, DropsWhatBox2DWouldTurnIntoADefaultBox) {
    std::vector<ShapePiece> out;
    const Vec2 tiny[4] = {{0, 0}, {0.001f, 0}, {0.001f, 0.001f}, {0, 0.001f}};
    EXPECT_FALSE(AddConvexPiece(tiny, 4, out));
    // The corners lie far apart, but the triangle is only about 1e-7 high, so a check on corner
    // distance alone would let it through.
    const Vec2 sliver[3] = {{0, 0}, {1, 0}, {2, 1e-7f}};
    EXPECT_FALSE(AddConvexPiece(sliver, 3, out));
    EXPECT_FALSE(AddCirclePiece({0, 0}, 0, out));
    EXPECT_FALSE(AddEdgePiece({0, 0}, {0.001f, 0}, out));
    // A refused piece must leave the list untouched, which is also why the brick below lands at
    // index 0.
    EXPECT_TRUE(out.empty());
    const Vec2 brick[4] = {{-0.325f, -0.325f}, {0.325f, -0.325f}, {0.325f, 0.325f}, {-0.325f, 0.325f}};
    ASSERT_TRUE(AddConvexPiece(brick, 4, out));
    EXPECT_EQ(out[0].count, 4);
}

TEST(ShapeFrame, ScalesThenRotatesThenMoves) {
    ShapeFrame f;
    f.scale = {2, -1};
    f.angle = 3.14159265f / 2;
    f.origin = {10, 0};
    // The order matters: rotating before scaling would give (-1, 1), then (-2, -1), and end at (8,
    // -1).
    const Vec2 p = f.Apply({1, 1});  // (2, -1) → rotated (1, 2) → (11, 2)
    EXPECT_NEAR(p.x, 11, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_FLOAT_EQ(f.MaxAbsScale(), 2);
}

}  // namespace
