// Designer levels: the level editor's upload and download, behind the administrator key.
#include "protocol/LevelDTO.h"
#include "server/api/Routes.h"
#include "server/api/Validation.h"
#include "server/store/Store.h"

namespace server {

using namespace protocol;

namespace {

constexpr std::size_t kMaxDesignerCodePoints = 64;
constexpr std::size_t kMaxLevelsPerUpload = 1000;
constexpr std::int32_t kMaxLevelNumber = 100000;

// Every entry is checked before the single store call, so one bad level refuses the whole upload
// and nothing of it reaches the store. An empty list passes and is acknowledged with a count of 0.
Outcome<AdminAckDTO> SaveEditorLevels(ApiContext& context, const SaveEditorLevelRequestDTO& body,
                                      const Caller&) {
    if (!IsValidName(body.username, kMaxDesignerCodePoints)) return Refuse(400, "invalid designer name");
    if (body.data.size() > kMaxLevelsPerUpload) return Refuse(400, "too many levels in one upload");
    std::vector<EditorLevel> levels;
    for (const auto& entry : body.data) {
        const std::string where = "level " + std::to_string(entry.level);
        // Both ends are accepted, 1 and 100000. Repeated numbers are not merged: two entries for
        // level 7 are both handed on, in upload order, and both count in the acknowledgement.
        if (entry.level < 1 || entry.level > kMaxLevelNumber)
            return Refuse(400, where + ": number out of range");
        auto text = entry.GetLevelJson();
        if (!text) return Refuse(400, where + ": levelData is not Base64");
        // The parsed record serves only as a check and is dropped; the store gets the Base64 text
        // as it was sent.
        auto level = engine::json::FromJsonStrict<LevelDTO>(*text);
        if (!level) return Refuse(400, where + ": levelData is not a level record: " + level.error());
        levels.push_back({entry.level, entry.levelData});
    }
    context.store.SaveEditorLevels(body.username, levels);
    return AdminAckDTO{true, static_cast<std::int32_t>(levels.size())};
}

// Takes the same record as the upload but reads only the designer name from it. When the store
// returns no levels, the answer is still a success with an empty array.
Outcome<GetEditorLevelResponseDTO> GetEditorLevels(ApiContext& context, const SaveEditorLevelRequestDTO& body,
                                                   const Caller&) {
    if (!IsValidName(body.username, kMaxDesignerCodePoints)) return Refuse(400, "invalid designer name");
    GetEditorLevelResponseDTO answer;
    answer.success = true;
    for (auto& level : context.store.GetEditorLevels(body.username)) {
        answer.levelArray.push_back({level.level, std::move(level.levelData)});
    }
    return answer;
}

}  // namespace

void AddEditorRoutes(Routes& routes) {
    routes.Handle<endpoints::kSaveEditorLevels>(Work::Blocking, SaveEditorLevels);
    routes.Handle<endpoints::kGetEditorLevels>(Work::Blocking, GetEditorLevels);
}

}  // namespace server
