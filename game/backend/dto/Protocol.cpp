// The protocol library: message records shared by the game and its backend.
#include "game/backend/dto/Base64.h"
#include "game/backend/dto/EditorDTO.h"

LevelEditorSaveDTO LevelEditorSaveDTO::From(std::int32_t level, std::string_view levelJson) {
    LevelEditorSaveDTO entry;
    entry.level = level;
    entry.levelData = EncodeBase64(levelJson);
    return entry;
}

std::optional<std::string> LevelEditorSaveDTO::GetLevelJson() const { return DecodeBase64(levelData); }
