// Outlines and triangulation behind every shape on screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RichText.h"
#include "engine/render/ShapeMesh.h"

using namespace engine;

namespace {

float TriangulatedArea(const Outline& poly) {
    const std::vector<int> tris = TriangulatePolygon(poly);
    float area = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 a = poly[static_cast<std::size_t>(tris[i])],
                   b = poly[static_cast<std::size_t>(tris[i + 1])],
                   c = poly[static_cast<std::size_t>(tris[i + 2])];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

TEST(ShapeMesh, RoundedCornersStayInsideAndTakeTheirArcs) {
    const Outline rounded = RoundCorners(RectangleCorners({2, 1}), 0.2f, 8);
    for (Vec2 p : rounded) {
        EXPECT_LE(std::fabs(p.x), 1 + 1e-5f);
        EXPECT_LE(std::fabs(p.y), 0.5f + 1e-5f);
    }
    // Four corners lose (1 − π/4)·r² each.
    EXPECT_NEAR(SignedArea(rounded), 2 - 4 * (1 - 3.14159f / 4) * 0.04f, 2e-3f);
    // A radius too big for the shape is cut to what the shortest edge allows: a pill.
    const Outline pill = RoundCorners(RectangleCorners({2, 1}), 5, 16);
    EXPECT_NEAR(SignedArea(pill), 1 + 3.14159f * 0.25f, 0.01f);
}

TEST(ShapeMesh, RightTrianglesInEveryOrientation) {
    struct Case {
        RightAngleCorner corner;
        Vec2 rightAngle;
    };
    for (const Case& c :
         {Case{RightAngleCorner::BottomLeft, {-0.5f, -0.5f}},
          Case{RightAngleCorner::BottomRight, {0.5f, -0.5f}}, Case{RightAngleCorner::TopRight, {0.5f, 0.5f}},
          Case{RightAngleCorner::TopLeft, {-0.5f, 0.5f}}}) {
        const Outline tri = RightTriangleCorners({1, 1}, c.corner);
        ASSERT_EQ(tri.size(), 3u);
        EXPECT_NEAR(SignedArea(tri), 0.5f, 1e-6f) << "counter-clockwise, half the square";
        bool hasCorner = false;
        for (Vec2 p : tri) hasCorner = hasCorner || (p == c.rightAngle);
        EXPECT_TRUE(hasCorner);
        // The rounded variant keeps the same footprint, a little smaller.
        const float rounded = SignedArea(RoundCorners(tri, 0.1f, 6));
        EXPECT_LT(rounded, 0.5f);
        EXPECT_GT(rounded, 0.45f);
    }
}

TEST(ShapeMesh, ConcavePolygonsTriangulateToTheirArea) {
    // An L shape of area 3, in both windings.
    Outline ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    EXPECT_NEAR(TriangulatedArea(ell), 3, 1e-5f);
    std::reverse(ell.begin(), ell.end());
    EXPECT_NEAR(TriangulatedArea(ell), 3, 1e-5f);
    EXPECT_TRUE(TriangulatePolygon({{0, 0}, {1, 0}}).empty());
}

TEST(ShapeMesh, RadialFillOfACircleSweepsFromItsOrigin) {
    const Outline circle = Ellipse({0, 0}, {1, 1}, 96);
    const float full = SignedArea(circle);
    for (float amount : {0.1f, 0.25f, 0.5f, 0.8f}) {
        float area = 0;
        for (const Outline& part : FillRadial360(circle, {0, 0}, 10, amount, 2, true))
            area += SignedArea(part);
        EXPECT_NEAR(area, full * amount, full * 0.01f) << amount;
    }
    // From the top, clockwise: a quarter lies in the upper right.
    for (const Outline& part : FillRadial360(circle, {0, 0}, 10, 0.25f, 2, true))
        for (Vec2 p : part) {
            EXPECT_GE(p.x, -1e-4f);
            EXPECT_GE(p.y, -1e-4f);
        }
}

// The canvas's radial fill as one outline (so its soft rim has no seams between pieces): the
// same area as the pieces, for either direction and every origin, star-shaped around the centre
// (a fan from it covers it once) and wound counter-clockwise.
TEST(ShapeMesh, ARadialFillInOneOutlineCoversWhatItsPiecesCover) {
    const Outline pill = RoundCorners(RectangleCorners({3, 1}), 0.5f, 8);
    const Outline circle = Ellipse({0, 0}, {1, 1}, 96);
    const Outline roundedDisc = RoundCorners(RectangleCorners({2, 2}), 1, 12);  // the canvas's discs
    Outline one;
    for (const Outline* shape : {&circle, &pill, &roundedDisc})
        for (int origin = 0; origin < 4; ++origin)
            for (bool clockwise : {true, false})
                for (float amount : {0.05f, 0.25f, 0.5f, 0.8f, 0.99f, 1.f}) {
                    SCOPED_TRACE(testing::Message() << "origin " << origin << " clockwise " << clockwise
                                                    << " amount " << amount);
                    float pieces = 0;
                    for (const Outline& part : FillRadial360(*shape, {0, 0}, 10, amount, origin, clockwise))
                        pieces += SignedArea(part);
                    FillRadialOutline(*shape, {0, 0}, amount, origin, clockwise, one);
                    ASSERT_GE(one.size(), 3u);
                    EXPECT_NEAR(SignedArea(one), pieces, 1e-3f * SignedArea(*shape));
                    float fan = 0;
                    for (std::size_t i = 1; i + 1 < one.size(); ++i) {
                        const Vec2 a = one[0], b = one[i], c = one[i + 1];
                        const float t = ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
                        EXPECT_GE(t, -1e-5f) << "the fan folds over at corner " << i;
                        fan += t;
                    }
                    EXPECT_NEAR(fan, pieces, 1e-3f * SignedArea(*shape));
                }
    FillRadialOutline(circle, {0, 0}, 0, 2, true, one);
    EXPECT_TRUE(one.empty());
}

// A disc or a pill built from rounded corners has each point where two arcs meet twice, a rounding
// error apart: both copies move together, so the rim's inner outline does not cross itself there.
TEST(ShapeMesh, ARepeatedCornerMovesAsOne) {
    for (const Outline& shape :
         {RoundCorners(RectangleCorners({2, 2}), 1, 12), RoundCorners(RectangleCorners({240, 80}), 40, 10)}) {
        const Outline miters = OutlineMiters(shape);
        int repeated = 0;
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const std::size_t j = (i + 1) % shape.size();
            if ((shape[j] - shape[i]).Length() > 1e-3f) continue;
            ++repeated;
            EXPECT_NEAR(miters[i].x, miters[j].x, 1e-3f);
            EXPECT_NEAR(miters[i].y, miters[j].y, 1e-3f);
            EXPECT_NEAR(miters[i].Length(), 1, 1e-2f) << "a straight run: the miter is the normal";
        }
        EXPECT_GE(repeated, 2);
    }
}

// The soft rim's two outlines: every edge of the grown (or shrunk) outline lies the same distance
// from the old one, whichever way the outline winds; a needle-sharp corner does not spike out.
TEST(ShapeMesh, MitersMoveEveryEdgeByTheSameDistance) {
    const Outline triangle = RightTriangleCorners({2, 2}, RightAngleCorner::BottomLeft);
    const Outline clockwise(triangle.rbegin(), triangle.rend());
    const Outline quarterDisc = [] {
        Outline pts{{0, 0}};
        for (int s = 0; s <= 10; ++s) pts.push_back({std::cos(s * 0.15708f), std::sin(s * 0.15708f)});
        return pts;
    }();
    for (const Outline& shape : {triangle, clockwise, quarterDisc}) {
        const Outline miters = OutlineMiters(shape);
        ASSERT_EQ(miters.size(), shape.size());
        const float d = 0.05f;
        Outline grown = shape, shrunk = shape;
        for (std::size_t i = 0; i < shape.size(); ++i) {
            grown[i] = shape[i] + miters[i] * d;
            shrunk[i] = shape[i] - miters[i] * d;
        }
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const Vec2 a = shape[i], b = shape[(i + 1) % shape.size()];
            const Vec2 n = Vec2{b.y - a.y, a.x - b.x}.Normalized();
            // Both ends of the moved edge stand d off the old edge's line, on either side.
            for (const Outline* moved : {&grown, &shrunk})
                for (std::size_t k : {i, (i + 1) % shape.size()})
                    EXPECT_NEAR(std::fabs(Vec2::Dot((*moved)[k] - a, n)), d, 1e-4f);
        }
        EXPECT_GT(std::fabs(SignedArea(grown)), std::fabs(SignedArea(shape)));
        EXPECT_LT(std::fabs(SignedArea(shrunk)), std::fabs(SignedArea(shape)));
        EXPECT_GT(InnerReach(shape), d);
    }
    const Outline needle{{0, 0}, {10, 0}, {0, 0.1f}};
    for (Vec2 m : OutlineMiters(needle)) EXPECT_LE(m.Length(), kMostMiter + 1e-4f);
}

TEST(RichText, ParsesTheLabelMarkupAndKeepsWhatIsNotMarkup) {
    const auto runs = ParseRichText("Hit <b>x<color=#FF0000>10</color></b> <size=20>now</size>");
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Hit ");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].text, "x");
    EXPECT_TRUE(runs[2].bold);
    ASSERT_TRUE(runs[2].color.has_value());
    EXPECT_EQ(*runs[2].color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(runs[4].size, 20);
    EXPECT_EQ(StripRichText("a <i>b</i> c"), "a b c");
    // Nicknames with angle brackets, unknown tags and mismatched closings show as typed.
    for (const char* literal :
         {"<3 you", "a < b > c", "<blink>x</blink>", "<b>bold</i>", "<color=#ZZZZZZ>x"}) {
        std::string expected = literal;
        if (expected == "<b>bold</i>") expected = "bold</i>";
        EXPECT_EQ(StripRichText(literal), expected) << literal;
    }
    EXPECT_FALSE(HasRichText("plain 1 < 2"));
    EXPECT_TRUE(HasRichText("<b>x</b>"));
}

}  // namespace
