// The protocol library: message records shared by the game and its backend.
#include "protocol/Base64.h"
#include "protocol/EditorDTO.h"

namespace protocol {

LevelEditorSaveDTO LevelEditorSaveDTO::From(std::int32_t level, std::string_view levelJson) {
    LevelEditorSaveDTO entry;
    entry.level = level;
    entry.levelData = EncodeBase64(levelJson);
    return entry;
}

std::optional<std::string> LevelEditorSaveDTO::GetLevelJson() const {
    return DecodeBase64(levelData);
}

}  // namespace protocol
