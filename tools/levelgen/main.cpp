// levelgen: writes the shipped level records, Level-1.json … Level-150.json, deterministically.
// Its command line is in LevelgenCommandLine.h.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/json/Json.h"
#include "tools/levelgen/Calibration.h"
#include "tools/levelgen/LevelDesign.h"
#include "tools/levelgen/LevelgenCommandLine.h"

using namespace protocol;

int main(int argc, char** argv) {
    levelgen::RunOptions options;
    // Parsing has to finish before any option is read below. A returned status ends the program
    // with that exit code, and no value means carry on.
    if (auto status = levelgen::LevelgenCommandLine(&options)->Parse(argc, argv)) return *status;
    std::map<int, levelgen::LevelCalibration> calibration;
    // Without a calibration file the map stays empty, and every level is designed with the command
    // line's knobs.
    if (!options.calibration.empty()) {
        std::ifstream file(options.calibration);
        if (!file) {
            std::fprintf(stderr, "levelgen: cannot read the calibration file\n");
            return 1;
        }
        if (std::string error; !levelgen::ReadCalibration(file, &calibration, &error)) {
            std::fprintf(stderr, "levelgen: %s\n", error.c_str());
            return 1;
        }
    }
    const std::filesystem::path out = options.out;
    const levelgen::DesignKnobs& knobs = options.knobs;
    const int first = options.first, last = options.last;
    const std::uint32_t seed = options.seed;
    std::filesystem::create_directories(out);
    for (int level = first; level <= last; ++level) {
        // A fresh copy for each level, so one level's calibration does not carry over to the next.
        // A level found in the map replaces both values, even a --health-per-power from the
        // command line; a level not found keeps the shared knobs.
        levelgen::DesignKnobs levelKnobs = knobs;
        if (auto it = calibration.find(level); it != calibration.end()) {
            levelKnobs.healthPerPower = it->second.healthPerPower;
            levelKnobs.rowShare = it->second.rowShare;
        }
        const LevelDTO record = levelgen::DesignLevel(level, seed, levelKnobs);
        // Binary mode stops the platform from translating line endings, which would make the same
        // record differ between systems.
        std::ofstream file(out / ("Level-" + std::to_string(level) + ".json"), std::ios::binary);
        file << engine::json::ToJson(record);
        // A failed open ends up here too, because writing to a failed stream does nothing. Records
        // already written for earlier levels stay on disk.
        if (!file) {
            std::fprintf(stderr, "levelgen: cannot write level %d\n", level);
            return 1;
        }
    }
    std::printf("levelgen: wrote levels %d-%d to %s (seed %u)\n", first, last, out.string().c_str(), seed);
    return 0;
}
