/*
 * A level result whose Visit passes the inherited salt and serverReturnCode first, then the
 * level's id, its version and the outcome.
 */
#pragma once
// One record per finished level.
#include <cstdint>

#include "protocol/BaseDTO.h"

namespace protocol {

struct LevelAnalyticsDTO : BaseDTO {
    std::int32_t levelId = 0;
    std::int32_t levelVersion = 0;
    bool isLevelSuccess = false;

    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("levelId", levelId);
        v("levelVersion", levelVersion);
        v("isLevelSuccess", isLevelSuccess);
    }
};

}  // namespace protocol
