// The level design: the colour bands are shown by design (two or more from level 10, red bricks
// from level 20), both in the shipped records and for any generator seed and toughness; levels
// 100 and up are laid out for the balls they have; special blocks stand where they act.
#include "tools/levelgen/LevelDesign.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/json/Json.h"

namespace {

using namespace protocol;

// 0 green (up to n), 1 purple (up to 2n), 2 red.
int Band(const BlockDTO& b, int level) {
    return b.health > 2 * level ? 2 : (b.health > level ? 1 : 0);
}

std::set<int> Bands(const LevelDTO& l) {
    std::set<int> bands;
    for (const BlockDTO& b : l.blocks)
        if (b.health > 0) bands.insert(Band(b, l.level));
    return bands;
}

LevelDTO Shipped(int level) {
    const auto path = std::filesystem::path(ORBIT_SOURCE_DIR) / "resources/Levels" /
                      ("Level-" + std::to_string(level) + ".json");
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    auto parsed = engine::json::FromJson<LevelDTO>(text.str());
    EXPECT_TRUE(parsed) << path;
    return parsed ? *parsed : LevelDTO{};
}

void ExpectBandsShown(const LevelDTO& l) {
    const auto bands = Bands(l);
    if (l.level >= 10) {
        EXPECT_GE(bands.size(), 2u) << "level " << l.level;
    }
    if (l.level >= 20) {
        EXPECT_TRUE(bands.count(2)) << "level " << l.level << " has no red brick";
    }
    EXPECT_TRUE(bands.count(0)) << "level " << l.level << " has no green brick";
}

TEST(LevelDesign, EveryShippedLevelFromTenShowsTwoBandsAndFromTwentyRedBricks) {
    for (int level = 1; level <= 150; ++level) {
        const LevelDTO l = Shipped(level);
        ASSERT_EQ(l.level, level);
        ExpectBandsShown(l);
    }
}

TEST(LevelDesign, TheBandsAreShownForAnySeedAndToughness) {
    for (std::uint32_t seed : {1u, 7u, 20261222u})
        for (double toughness : {1.0, 0.3, 0.03}) {
            levelgen::DesignKnobs knobs;
            knobs.healthPerPower = toughness;
            for (int level = 2; level <= 150; ++level) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << " toughness " << toughness);
                ExpectBandsShown(levelgen::DesignLevel(level, seed, knobs));
            }
        }
}

std::set<int> BrickRows(const LevelDTO& l) {
    std::set<int> rows;
    for (const BlockDTO& b : l.blocks)
        if (b.health > 0) rows.insert(b.y);
    return rows;
}

TEST(LevelDesign, LevelsFromAHundredAreLaidOutForTheirBallCount) {
    // One big ball plus n mod 100 small ones: a row holds only as many bricks as that many balls
    // reach (one more for every six balls), the stack of rows stays tall, and the hit points
    // are those of the full power n.
    for (int level = 100; level <= 150; ++level) {
        const int balls = level % 100 + 1;
        const LevelDTO l = levelgen::DesignLevel(level, 5);
        std::map<int, int> perRow;
        for (const BlockDTO& b : l.blocks)
            if (b.health > 0) ++perRow[b.y];
        for (const auto& [row, count] : perRow)
            EXPECT_LE(count, std::min(9, 1 + balls / 6)) << "level " << level << " row " << row;
        EXPECT_GE(perRow.size(), 9u) << "level " << level;
        int most = 0;
        for (const BlockDTO& b : l.blocks) most = std::max(most, b.health);
        EXPECT_GT(most, 2 * level) << "the red band of level " << level << " itself";
    }
    // Below level 100 a row may span the board.
    int widest = 0;
    for (int level = 10; level < 100; ++level) {
        std::map<int, int> perRow;
        for (const BlockDTO& b : levelgen::DesignLevel(level, 5).blocks)
            if (b.health > 0) widest = std::max(widest, ++perRow[b.y]);
    }
    EXPECT_EQ(widest, 9);
}

TEST(LevelDesign, SpecialBlocksStandWhereTheyAct) {
    int lasers = 0, randomizers = 0;
    for (int level = 15; level <= 150; ++level) {
        const LevelDTO l = levelgen::DesignLevel(level, 20261222);
        const auto rows = BrickRows(l);
        for (const BlockDTO& s : l.blocks) {
            const auto type = static_cast<BlockType>(s.type);
            auto anyBrick = [&](auto&& where) {
                for (const BlockDTO& b : l.blocks)
                    if (b.health > 0 && where(b)) return true;
                return false;
            };
            SCOPED_TRACE(testing::Message() << "level " << level << " block at " << s.x << "," << s.y);
            if (type == BlockType::HorizontalLaser) {
                ++lasers;
                EXPECT_TRUE(anyBrick([&](const BlockDTO& b) { return b.y == s.y; })) << "a brick in its row";
            } else if (type == BlockType::VerticalLaser) {
                ++lasers;
                EXPECT_TRUE(anyBrick([&](const BlockDTO& b) { return b.x == s.x && b.y > s.y; }))
                    << "a brick above it in its column";
            } else if (type == BlockType::FullLaser) {
                ++lasers;
                EXPECT_TRUE(anyBrick([&](const BlockDTO& b) { return b.x == s.x || b.y == s.y; }));
            } else if (type == BlockType::Randomizer) {
                ++randomizers;
                EXPECT_LE(s.y, *rows.begin() + 1) << "low, where the balls pass";
            }
        }
    }
    EXPECT_GT(lasers, 20);
    EXPECT_GT(randomizers, 5);
}

}  // namespace
