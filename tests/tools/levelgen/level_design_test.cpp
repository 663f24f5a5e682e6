// The level design: the colour bands are shown by design (two or more from level 10, red bricks
// from level 20, the tough shares growing with the level), both in the shipped records and for
// any generator seed, toughness and row share; levels
// 100 and up are laid out for the balls they have; special blocks stand where they act.
#include "tools/levelgen/LevelDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "tools/levelgen/Calibration.h"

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

std::set<int> BrickRows(const LevelDTO& l) {
    std::set<int> rows;
    for (const BlockDTO& b : l.blocks)
        if (b.health > 0) rows.insert(b.y);
    return rows;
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
        for (auto [toughness, rowShare] : {std::pair{1.0, 1.0}, {0.3, 1.0}, {0.03, 1.0}, {0.005, 0.25}}) {
            levelgen::DesignKnobs knobs;
            knobs.healthPerPower = toughness;
            knobs.rowShare = rowShare;
            for (int level = 2; level <= 150; ++level) {
                SCOPED_TRACE(testing::Message()
                             << "seed " << seed << " toughness " << toughness << " row share " << rowShare);
                ExpectBandsShown(levelgen::DesignLevel(level, seed, knobs));
            }
        }
}

TEST(LevelDesign, TheToughBandsGrowWithTheLevelUnderTheCalibrationTable) {
    // Per group of 15 levels, the share of purple and of red bricks in the levels the generator
    // writes from its calibration table: a few red at first, a real share by the end, and never a
    // group that falls back. Calibration softens hit points and thins rows but leaves the shares
    // to the design.
    std::ifstream file(std::filesystem::path(ORBIT_SOURCE_DIR) / "tools/levelgen/calibration.txt");
    std::map<int, levelgen::LevelCalibration> table;
    std::string error;
    ASSERT_TRUE(levelgen::ReadCalibration(file, &table, &error)) << error;
    auto designed = [&](int level) {
        levelgen::DesignKnobs knobs;
        knobs.healthPerPower = table.at(level).healthPerPower;
        knobs.rowShare = table.at(level).rowShare;
        return levelgen::DesignLevel(level, 20261222, knobs);
    };
    std::vector<double> purple, red;
    for (int first = 1; first <= 150; first += 15) {
        int counts[3] = {0, 0, 0};
        for (int level = first; level < first + 15; ++level)
            for (const BlockDTO& b : designed(level).blocks)
                if (b.health > 0) ++counts[Band(b, level)];
        const double total = counts[0] + counts[1] + counts[2];
        purple.push_back(counts[1] / total);
        red.push_back(counts[2] / total);
    }
    for (std::size_t g = 2; g < red.size(); ++g) {
        SCOPED_TRACE(testing::Message() << "levels " << 1 + 15 * g << "-" << 15 * (g + 1));
        // Rounding to whole bricks on the thinned boards of levels 100 and up may cost a little.
        EXPECT_GE(red[g], red[g - 1] - 0.02);
        EXPECT_GE(purple[g], purple[g - 1] - 0.02);
    }
    EXPECT_LT(red[1], 0.06) << "a few red bricks where they start";
    EXPECT_GE(red.back(), 0.09);
    EXPECT_GE(purple.back(), 0.14);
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
    // Thinned by calibration, a level from 100 on keeps its tall stack, and so its turns, with
    // fewer bricks a row; below 100 it loses rows instead.
    levelgen::DesignKnobs thin;
    thin.rowShare = 0.3;
    for (int level : {100, 125, 150}) {
        const LevelDTO full = levelgen::DesignLevel(level, 5),
                       thinned = levelgen::DesignLevel(level, 5, thin);
        EXPECT_EQ(BrickRows(thinned).size(), BrickRows(full).size()) << "level " << level;
        std::map<int, int> perRow;
        for (const BlockDTO& b : thinned.blocks)
            if (b.health > 0) ++perRow[b.y];
        for (const auto& [row, count] : perRow)
            EXPECT_LE(count, std::max(1, static_cast<int>(std::lround(
                                             levelgen::DesignKnobs::BricksPerRow(level) * thin.rowShare))))
                << "level " << level << " row " << row;
    }
    for (int level : {30, 60, 99})
        EXPECT_LT(BrickRows(levelgen::DesignLevel(level, 5, thin)).size(),
                  BrickRows(levelgen::DesignLevel(level, 5)).size())
            << "level " << level;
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

// The lost plays of earlier level sets ended with a tough brick in the lowest row of a short stack
// (more hit points than a volley has balls by the time it reached the warning row) or against a
// wall. A tough brick stands in the lowest row (the two lowest of a stack of four or more) or on a
// wall column only when every brick above and off the walls is tough already.
TEST(LevelDesign, ToughBricksStandAboveTheLowestRowsAndOffTheWalls) {
    for (std::uint32_t seed : {1u, 7u, 20261222u})
        for (double rowShare : {1.0, 0.4, 0.2, 0.12})
            for (int level = 20; level <= 150; level += 7) {
                levelgen::DesignKnobs knobs;
                knobs.healthPerPower = 0.005;
                knobs.rowShare = rowShare;
                const LevelDTO l = levelgen::DesignLevel(level, seed, knobs);
                const auto rows = BrickRows(l);
                const int sheltered = rows.size() >= 4 ? 2 : (rows.size() >= 2 ? 1 : 0);
                auto low = [&](const BlockDTO& b) {
                    return std::distance(rows.begin(), rows.find(b.y)) < sheltered;
                };
                int greenUp = 0, greenOff = 0;  // green bricks where a tough one would rather be
                for (const BlockDTO& b : l.blocks)
                    if (b.health > 0 && Band(b, level) == 0) {
                        greenUp += !low(b);
                        greenOff += !low(b) && std::abs(b.x) < 4;
                    }
                for (const BlockDTO& b : l.blocks) {
                    if (b.health <= 0 || Band(b, level) == 0) continue;
                    SCOPED_TRACE(testing::Message() << "level " << level << " seed " << seed << " row share "
                                                    << rowShare << " brick " << b.x << "," << b.y);
                    if (low(b)) {
                        EXPECT_EQ(greenUp, 0) << "low while a green brick stands higher";
                    }
                    if (!low(b) && std::abs(b.x) == 4) {
                        EXPECT_EQ(greenOff, 0) << "on a wall column";
                    }
                }
            }
}
