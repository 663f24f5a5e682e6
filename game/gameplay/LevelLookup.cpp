#include "game/gameplay/LevelLookup.h"

#include "engine/json/Json.h"
#include "engine/resources/TextResources.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"

namespace orbit {

std::string LevelStoreKey(int levelNumber) { return "Level-" + std::to_string(levelNumber); }

LevelLookupResult LookUpLevel(int levelNumber) {
    LevelLookupResult result;
    const std::string key = LevelStoreKey(levelNumber);
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    if (store && store->HasKey(key)) {
        result.text = store->GetString(key);
        result.fromStore = true;
    } else {
        // Next to the program (or named by ORBIT_RESOURCES), else the source tree it was built from.
        const auto root = engine::TextResources::FindRoot().value_or(std::filesystem::path(ORBIT_SOURCE_DIR) / "resources");
        engine::TextResources resources(root);
        auto loaded = resources.Load("Levels/Level-" + std::to_string(levelNumber));
        if (loaded) result.text = loaded.text;
    }
    if (result.text.empty()) {
        result.error = "no record for level " + std::to_string(levelNumber);
        return result;
    }
    auto parsed = engine::json::FromJson<LevelDTO>(result.text);
    if (!parsed.ok()) {
        result.error = "the record of level " + std::to_string(levelNumber) + " does not parse: " + parsed.error();
        return result;
    }
    result.level = std::move(parsed).value();
    return result;
}

void StoreLevelOverride(int levelNumber, const LevelDTO& level) {
    if (engine::KeyValueStore* store = engine::DeviceStore::Get())
        store->SetString(LevelStoreKey(levelNumber), engine::json::ToJson(level));
}

}  // namespace orbit
