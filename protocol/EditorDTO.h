#pragma once
// Designer levels: upload and download of levels stored under a designer's name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/BaseDTO.h"

namespace protocol {

struct LevelEditorSaveDTO {
    std::int32_t level = 0;
    std::string levelData;  // standard Base64 of the level record's UTF-8 JSON text

    // Builds an entry from a level number and the level's JSON text.
    static LevelEditorSaveDTO From(std::int32_t level, std::string_view levelJson);
    // The JSON text back, or nothing when `levelData` is not valid Base64.
    std::optional<std::string> GetLevelJson() const;

    template <class V>
    void Visit(V& v) {
        v("level", level);
        v("levelData", levelData);
    }
};

struct SaveEditorLevelRequestDTO : AdminRequestBaseDTO {
    std::string username;  // the designer's name
    std::vector<LevelEditorSaveDTO> data;

    template <class V>
    void Visit(V& v) {
        AdminRequestBaseDTO::Visit(v);
        v("username", username);
        v("data", data);
    }
};

struct GetEditorLevelResponseDTO {
    bool success = false;
    std::vector<LevelEditorSaveDTO> levelArray;

    template <class V>
    void Visit(V& v) {
        v("success", success);
        v("levelArray", levelArray);
    }
};

}  // namespace protocol
