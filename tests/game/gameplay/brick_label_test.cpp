// A brick's number stands at the middle the eye sees, the centroid of its shape, and its widest
// box (any number of digits, with the rim) stays inside the brick's lighter face.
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

TEST(BrickLabel, TheNumberStandsAtTheShapesCentroidAndFitsItsFace) {
    testing_support::GameplayWorld w;
    int bricks = 0;
    for (const BlockTypeRow& row : templates::BlockTypes()) {
        auto* brick = dynamic_cast<BrickController*>(row.controller(row, w.board->transform()));
        if (!brick) continue;
        ++bricks;
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(row.type));
        engine::TextMesh* text = brick->HeathText;
        ASSERT_NE(text, nullptr);
        const engine::Vec3 at = text->transform()->localPosition;
        const engine::Vec2 expected = ExpectedCentre(row.type);
        EXPECT_NEAR(at.x, expected.x, 0.01f);
        EXPECT_NEAR(at.y, expected.y, 0.01f);
        auto* fit = text->gameObject()->GetComponent<TextFitter>();
        ASSERT_NE(fit, nullptr);
        const auto face = templates::ShapePolygon(row.sprite.face.value_or(row.sprite.body));
        for (const char* number : {"8", "88", "888", "1500"}) {
            const std::string digits = number;
            const float size = TextFitter::FittedSize(fit->BaseSize, fit->MaxWidth, digits.size());
            const float rim = text->outlineWidth * size;
            const float w = TextFitter::kAdvance * size * static_cast<float>(digits.size()) + 2 * rim;
            const float h = 0.75f * size + 2 * rim;
            for (float sx : {-0.5f, 0.5f})
                for (float sy : {-0.5f, 0.5f})
                    EXPECT_TRUE(Inside(face, {at.x + sx * w, at.y + sy * h}))
                        << number << " corner " << sx << "," << sy;
        }
        EXPECT_GT(text->outlineWidth, 0.f) << "a rim for legibility";
    }
    EXPECT_EQ(bricks, 10);
}

}  // namespace
