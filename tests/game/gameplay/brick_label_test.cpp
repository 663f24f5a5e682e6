// A brick's number stands at the middle the eye sees, by the centroid of its shape, and its box
// (any number of digits, with the rim) stays inside the brick's lighter face while taking as much
// of it as fits.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/TextMesh.h"
#include "game/gameplay/BrickController.h"
#include "game/look/TextFitter.h"
#include "game/scenes/BlockShapes.h"
#include "tests/game/gameplay/GameplayFixture.h"

using namespace orbit;

namespace {

// Ray casting: inside the polygon (either winding).
bool Inside(const std::vector<engine::Vec2>& poly, engine::Vec2 p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const engine::Vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// The centroids: a right triangle's is a third of the way from its right angle along each leg;
// a quarter disc of radius 1 has its centroid 4 / 3π from each straight edge.
engine::Vec2 ExpectedCentre(BlockType type) {
    const float third = 0.5f - 1.f / 3.f;
    const float disc = 0.5f - 4.f / (3.f * 3.14159265f);
    switch (type) {
        case BlockType::TriBrick1:
            return {-third, -third};  // no top-right corner
        case BlockType::TriBrick2:
            return {third, -third};
        case BlockType::TriBrick3:
            return {third, third};
        case BlockType::TriBrick4:
            return {-third, third};
        case BlockType::CircleBrick1:
            return {-disc, -disc};  // top-right rounded off
        case BlockType::CircleBrick2:
            return {disc, -disc};
        case BlockType::CircleBrick3:
            return {disc, disc};
        case BlockType::CircleBrick4:
            return {-disc, disc};
        default:
            return {0, 0};
    }
}

// The area of a simple polygon, either winding.
float Area(const std::vector<engine::Vec2>& poly) {
    float twice = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const engine::Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

// How much of its face a number's box takes at least, by the brick's shape: a one-digit and a
// two-digit number (the most common on the board). Fitted at the centroid for the widest number,
// a triangle's number took about a tenth of its face.
struct ShareCase {
    BlockType type;
    float oneDigit, twoDigits;
};
constexpr ShareCase kShares[] = {
    {BlockType::Brick, 0.45f, 0.55f},       {BlockType::FullCircleBrick, 0.55f, 0.5f},
    {BlockType::TriBrick1, 0.33f, 0.3f},    {BlockType::TriBrick2, 0.33f, 0.3f},
    {BlockType::TriBrick3, 0.33f, 0.3f},    {BlockType::TriBrick4, 0.33f, 0.3f},
    {BlockType::CircleBrick1, 0.5f, 0.45f}, {BlockType::CircleBrick2, 0.5f, 0.45f},
    {BlockType::CircleBrick3, 0.5f, 0.45f}, {BlockType::CircleBrick4, 0.5f, 0.45f},
};

TEST(BrickLabel, TheNumberStandsByTheShapesCentroidAndFillsAsMuchOfItsFaceAsFits) {
    testing_support::GameplayWorld w;
    int bricks = 0;
    float firstTriangle = 0, firstQuarter = 0;
    for (const BlockTypeRow& row : templates::BlockTypes()) {
        auto* brick = dynamic_cast<BrickController*>(row.controller(row, w.board->transform()));
        if (!brick) continue;
        ++bricks;
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(row.type));
        engine::TextMesh* text = brick->HeathText;
        ASSERT_NE(text, nullptr);
        const engine::Vec3 at = text->transform()->localPosition;
        const engine::Vec2 expected = ExpectedCentre(row.type);
        EXPECT_LE(std::hypot(at.x - expected.x, at.y - expected.y), templates::kMostLabelShift + 0.005f)
            << "the number strays from the middle the eye sees";
        auto* fit = text->gameObject()->GetComponent<TextFitter>();
        ASSERT_NE(fit, nullptr);
        const auto face = templates::ShapePolygon(row.sprite.face.value_or(row.sprite.body));
        const float faceArea = Area(face);
        float shares[2] = {};
        for (const char* number : {"8", "88", "888", "1500", "88888"}) {
            const std::string digits = number;
            const float size = fit->SizeFor(digits.size());
            const float rim = text->outlineWidth * size;
            const float w = TextFitter::kAdvance * size * static_cast<float>(digits.size()) + 2 * rim;
            const float h = 0.75f * size + 2 * rim;
            for (float sx : {-0.5f, 0.5f})
                for (float sy : {-0.5f, 0.5f})
                    EXPECT_TRUE(Inside(face, {at.x + sx * w, at.y + sy * h}))
                        << number << " corner " << sx << "," << sy;
            if (digits.size() <= 2) shares[digits.size() - 1] = w * h / faceArea;
        }
        // The four triangles are mirror images of each other, and so are the four quarter discs:
        // their numbers are the same size.
        const bool triangle = row.type >= BlockType::TriBrick1 && row.type <= BlockType::TriBrick4;
        float& first = triangle ? firstTriangle : firstQuarter;
        if (triangle || (row.type >= BlockType::CircleBrick1 && row.type <= BlockType::CircleBrick4)) {
            if (first == 0) first = fit->SizeFor(3);
            EXPECT_NEAR(fit->SizeFor(3), first, 1e-3f) << "a mirror image's number differs";
        }
        for (const ShareCase& c : kShares)
            if (c.type == row.type) {
                EXPECT_GE(shares[0], c.oneDigit) << "a one-digit number smaller than its face allows";
                EXPECT_GE(shares[1], c.twoDigits) << "a two-digit number smaller than its face allows";
            }
        EXPECT_GT(text->outlineWidth, 0.f) << "a rim for legibility";
    }
    EXPECT_EQ(bricks, 10);
}

}  // namespace
