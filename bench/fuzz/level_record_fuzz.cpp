// Fuzzing: the level record, as the designer upload carries it (Base64 of the record's JSON) and
// as plain JSON. A level that reads must write back as a record that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/json/Json.h"
#include "protocol/EditorDTO.h"
#include "protocol/LevelDTO.h"

namespace {

void ReadLevel(const std::string& text) {
    auto level = engine::json::FromJsonStrict<protocol::LevelDTO>(text);
    if (!level) return;
    const std::string again = engine::json::ToJson(*level);
    auto reread = engine::json::FromJsonStrict<protocol::LevelDTO>(again);
    if (!reread || engine::json::ToJson(*reread) != again) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadLevel(text);
    // The same bytes as the upload's Base64 text.
    protocol::LevelEditorSaveDTO entry;
    entry.levelData = text;
    if (auto decoded = entry.GetLevelJson()) ReadLevel(*decoded);
    return 0;
}
