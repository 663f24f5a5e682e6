/*
 * Finds a level's record as JSON text and parses it, asking the device store first and the
 * resource files second. StoreLevelOverride writes under the key that LookUpLevel reads, so a
 * stored record takes effect at the next lookup.
 */
#include "game/gameplay/LevelLookup.h"

#include "engine/json/Json.h"
#include "engine/resources/TextResources.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"

namespace orbit {

std::string LevelStoreKey(int levelNumber) {
    return "Level-" + std::to_string(levelNumber);
}

engine::Result<LevelDTO> LookUpLevel(int levelNumber) {
    std::string text;
    const std::string key = LevelStoreKey(levelNumber);
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    // The key alone decides: an override that is empty or does not parse ends in a failure, with
    // no fallback to the shipped level.
    if (store && store->HasKey(key)) {
        text = store->GetString(key);
    } else {
        // Next to the program (or named by ORBIT_RESOURCES), else the source tree it was built from.
        const auto root =
            engine::TextResources::FindRoot().value_or(std::filesystem::path(ORBIT_SOURCE_DIR) / "resources");
        engine::TextResources resources(root);
        auto loaded = resources.Load("Levels/Level-" + std::to_string(levelNumber));
        // A failed load leaves the text empty, which the check below reports as a missing record.
        if (loaded) text = std::move(loaded->text);
    }
    if (text.empty()) return engine::Fail("no record for level " + std::to_string(levelNumber));
    auto parsed = engine::json::FromJson<LevelDTO>(text);
    if (!parsed.ok())
        return engine::Fail("the record of level " + std::to_string(levelNumber) +
                            " does not parse: " + parsed.error());
    return parsed;
}

void StoreLevelOverride(int levelNumber, const LevelDTO& level) {
    if (engine::KeyValueStore* store = engine::DeviceStore::Get())
        store->SetString(LevelStoreKey(levelNumber), engine::json::ToJson(level));
}

}  // namespace orbit
