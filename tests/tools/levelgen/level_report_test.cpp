// The committed level report (docs/level-report.md, written by scripts/level-report from the bot's
// play): it describes the shipped records as they are, it was played under the held-out seeds of
// the test command, and every level was won under each of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "protocol/LevelDTO.h"

namespace {

using namespace protocol;

const std::filesystem::path kSource = ORBIT_SOURCE_DIR;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    std::string cell;
    std::getline(row, cell, '|');  // before the first bar
    while (std::getline(row, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    if (!cells.empty() && cells.back().empty()) cells.pop_back();
    return cells;
}

struct Report {
    std::vector<int> seeds;
    // level -> the row's cells: bands, green, purple, red, specials, then one per seed.
    std::map<int, std::vector<std::string>> rows;
    // first level of a group of 15 -> the group table's mean turns to win, as written.
    std::map<int, std::string> groupMeans;
};

Report ReadReport() {
    Report report;
    std::stringstream text(ReadText(kSource / "docs/level-report.md"));
    std::string line;
    bool perLevel = false, perGroup = false;
    while (std::getline(text, line)) {
        if (line.rfind("## ", 0) == 0) {
            perLevel = line == "## Per level";
            perGroup = line == "## Per group of 15 levels";
        }
        if (perGroup && line.rfind("| ", 0) == 0) {
            const auto cells = Cells(line);
            std::smatch m;
            if (!cells.empty() && std::regex_match(cells[0], m, std::regex(R"((\d+)-(\d+))")))
                report.groupMeans[std::stoi(m[1])] = cells.back();
        }
        if (!perLevel || line.rfind("| ", 0) != 0) continue;
        const auto cells = Cells(line);
        if (cells.empty()) continue;
        if (cells[0] == "level") {
            const std::regex seed(R"(turns \(seed (\d+)\))");
            std::smatch m;
            for (const std::string& c : cells)
                if (std::regex_match(c, m, seed)) report.seeds.push_back(std::stoi(m[1]));
        } else if (std::isdigit(static_cast<unsigned char>(cells[0][0]))) {
            report.rows[std::stoi(cells[0])] = std::vector<std::string>(cells.begin() + 1, cells.end());
        }
    }
    return report;
}

// The seeds the test command proves the levels under.
std::vector<int> HeldOutSeeds() {
    const std::string script = ReadText(kSource / "scripts/test");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(script, m, std::regex(R"re(held_out_seeds="([0-9 ]+)")re")));
    std::vector<int> seeds;
    std::stringstream list(m[1].str());
    for (int s; list >> s;) seeds.push_back(s);
    return seeds;
}

TEST(LevelReport, DescribesTheShippedRecords) {
    const Report report = ReadReport();
    ASSERT_EQ(report.rows.size(), 150u);
    for (int level = 1; level <= 150; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const auto parsed = engine::json::FromJson<LevelDTO>(
            ReadText(kSource / "resources/Levels" / ("Level-" + std::to_string(level) + ".json")));
        ASSERT_TRUE(parsed);
        int counts[3] = {0, 0, 0}, specials = 0;
        for (const BlockDTO& b : parsed->blocks) {
            if (b.health <= 0)
                ++specials;
            else
                ++counts[b.health > 2 * level ? 2 : (b.health > level ? 1 : 0)];
        }
        const int bands = (counts[0] > 0) + (counts[1] > 0) + (counts[2] > 0);
        const auto& row = report.rows.at(level);
        ASSERT_GE(row.size(), 5u);
        EXPECT_EQ(row[0], std::to_string(bands));
        EXPECT_EQ(row[1], std::to_string(counts[0])) << "green";
        EXPECT_EQ(row[2], std::to_string(counts[1])) << "purple";
        EXPECT_EQ(row[3], std::to_string(counts[2])) << "red";
        EXPECT_EQ(row[4], std::to_string(specials)) << "specials";
    }
}

TEST(LevelReport, EveryLevelWonUnderEveryHeldOutSeed) {
    const Report report = ReadReport();
    EXPECT_EQ(report.seeds, HeldOutSeeds());
    ASSERT_EQ(report.rows.size(), 150u);
    for (int level = 1; level <= 150; ++level) {
        const auto& row = report.rows.at(level);
        ASSERT_EQ(row.size(), 5 + report.seeds.size()) << "level " << level;
        for (std::size_t s = 0; s < report.seeds.size(); ++s)
            // A lost level reads "<turns> lost", an unplayed one "-".
            EXPECT_TRUE(std::regex_match(row[5 + s], std::regex(R"(\d+)")))
                << "level " << level << " under seed " << report.seeds[s] << ": " << row[5 + s];
    }
}

// The bot's mean turns to win rise from each group of 15 levels to the next, without a dip: the
// means worked out from the per-level turns, and the group table says the same to its one decimal.
TEST(LevelReport, TheMeanTurnsToWinRiseFromEachGroupOfFifteenToTheNext) {
    const Report report = ReadReport();
    ASSERT_EQ(report.rows.size(), 150u);
    ASSERT_FALSE(report.seeds.empty());
    double before = 0;
    for (int first = 1; first <= 150; first += 15) {
        SCOPED_TRACE(testing::Message() << "levels " << first << "-" << first + 14);
        double sum = 0;
        int plays = 0;
        for (int level = first; level < first + 15; ++level) {
            const auto& row = report.rows.at(level);
            ASSERT_EQ(row.size(), 5 + report.seeds.size());
            for (std::size_t s = 0; s < report.seeds.size(); ++s) {
                sum += std::stoi(row[5 + s]);
                ++plays;
            }
        }
        const double mean = sum / plays;
        char written[16];
        std::snprintf(written, sizeof written, "%.1f", mean);
        ASSERT_TRUE(report.groupMeans.count(first));
        EXPECT_EQ(report.groupMeans.at(first), written) << "the group table";
        EXPECT_GT(mean, before) << "no higher than the group before";
        before = mean;
    }
}

}  // namespace
