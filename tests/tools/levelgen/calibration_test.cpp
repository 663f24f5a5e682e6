// The calibration table levelgen reads: two or three fields a line, and the lines it refuses.
#include "tools/levelgen/Calibration.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(Calibration, ReadsToughnessAndAnOptionalRowShare) {
    // The input has a blank line, a carriage return before a newline and two lines for level 20.
    // The later one has no third field, so its row share is 1.0 again and not the 0.7 read before.
    std::istringstream in("1 0.005\n\n20 0.15 0.7\r\n150 0.8 1\n20 0.2\n");
    std::map<int, levelgen::LevelCalibration> table;
    std::string error;
    ASSERT_TRUE(levelgen::ReadCalibration(in, &table, &error)) << error;
    // The size is checked before the lookups because operator[] would add a missing level.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1].healthPerPower, 0.005);
    EXPECT_EQ(table[1].rowShare, 1.0);
    EXPECT_EQ(table[20].healthPerPower, 0.2) << "a later line for the same level wins";
    EXPECT_EQ(table[20].rowShare, 1.0);
    EXPECT_EQ(table[150].rowShare, 1.0);
}

TEST(Calibration, RefusesAMalformedLineAndNamesIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 0.5\nten 0.5\n", "line 2"}, {"1\n", "line 1"},       {"1 0.5 0.7 9\n", "line 1"},
        {"1 0.5 many\n", "line 1"},     {"0 0.5\n", "line 1"},   {"1 0\n", "line 1"},
        {"1 -0.5\n", "line 1"},         {"1 0.5 0\n", "line 1"}, {"1 0.5 1.5\n", "line 1"},
        {"1 0.5\n\n3 nan\n", "line 3"},
    };
    for (const auto& [text, named] : cases) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        std::map<int, levelgen::LevelCalibration> table;
        std::string error;
        EXPECT_FALSE(levelgen::ReadCalibration(in, &table, &error));
        EXPECT_NE(error.find(named), std::string::npos) << error;
    }
}

}  // namespace
