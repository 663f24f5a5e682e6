#pragma once
// The one client of the game's backend.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/backend/dto/AccountDTO.h"
#include "game/backend/dto/MatchDTO.h"

namespace orbit {

class NetworkController : public engine::Component {
public:
    void Init();

    // Backend operations. Every one completes its callback with an answer whose `success`
    // tells the outcome; until the requests are built they complete at once with success
    // false. Virtual so that tests can stand in for the backend.
    virtual void SetNicknameRequest(const std::string& nickname,
                                    std::function<void(const SetNicknameResponseDTO&)> onComplete);
    virtual void MatchCompleteRequest(const std::vector<MatchResultDTO>& results,
                                      std::function<void(const MatchCompleteResponseDTO&)> onComplete);
    // The answer is not read: there is no callback.
    virtual void LevelAnalyticsRequest(std::int32_t levelId, std::int32_t levelVersion, bool isLevelSuccess);
};

}  // namespace orbit
