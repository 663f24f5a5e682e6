// levelgen: writes the shipped level records, Level-1.json … Level-150.json, deterministically.
//   levelgen [--out DIR] [--seed N] [--levels A-B] [--health-per-power X]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json/Json.h"
#include "tools/levelgen/LevelDesign.h"

int main(int argc, char** argv) {
    std::filesystem::path out = "resources/Levels";
    std::uint32_t seed = 20261222;
    int first = 1, last = 150;
    levelgen::DesignKnobs knobs;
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
        else {
            std::fprintf(stderr, "levelgen: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::filesystem::create_directories(out);
    for (int level = first; level <= last; ++level) {
        const LevelDTO record = levelgen::DesignLevel(level, seed, knobs);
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
