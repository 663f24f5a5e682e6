// levelgen: writes the shipped level records, Level-1.json … Level-150.json, deterministically.
//   levelgen [--out DIR] [--seed N] [--levels A-B] [--health-per-power X] [--calibration FILE]
// The calibration file holds one "level multiplier" pair a line: the hit points per unit of
// ball power that the bot measured for that level (scripts/calibrate-levels writes it).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/json/Json.h"
#include "tools/levelgen/LevelDesign.h"

using namespace protocol;

int main(int argc, char** argv) {
    std::filesystem::path out = "resources/Levels";
    std::uint32_t seed = 20261222;
    int first = 1, last = 150;
    levelgen::DesignKnobs knobs;
    std::map<int, double> calibration;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "levelgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out") out = next();
        else if (a == "--seed") seed = static_cast<std::uint32_t>(std::stoul(next()));
        else if (a == "--levels") {
            const std::string r = next();
            const auto dash = r.find('-');
            first = std::stoi(r.substr(0, dash));
            last = dash == std::string::npos ? first : std::stoi(r.substr(dash + 1));
        } else if (a == "--health-per-power") knobs.healthPerPower = std::stod(next());
        else if (a == "--calibration") {
            std::ifstream file(next());
            if (!file) {
                std::fprintf(stderr, "levelgen: cannot read the calibration file\n");
                return 1;
            }
            int level;
            double multiplier;
            while (file >> level >> multiplier) calibration[level] = multiplier;
        }
        else {
            std::fprintf(stderr, "levelgen: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::filesystem::create_directories(out);
    for (int level = first; level <= last; ++level) {
        levelgen::DesignKnobs levelKnobs = knobs;
        if (auto it = calibration.find(level); it != calibration.end()) levelKnobs.healthPerPower = it->second;
        const LevelDTO record = levelgen::DesignLevel(level, seed, levelKnobs);
        std::ofstream file(out / ("Level-" + std::to_string(level) + ".json"), std::ios::binary);
        file << engine::json::ToJson(record);
        if (!file) {
            std::fprintf(stderr, "levelgen: cannot write level %d\n", level);
            return 1;
        }
    }
    std::printf("levelgen: wrote levels %d-%d to %s (seed %u)\n", first, last, out.string().c_str(), seed);
    return 0;
}
