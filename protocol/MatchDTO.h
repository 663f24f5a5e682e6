/*
 * Sends finished matches to the backend as one batch and brings back a single answer with trophy,
 * gold and crown level. Every result nests a whole level record with its blocks, so a visitor has
 * to handle nested records and vectors as well as plain values.
 */
#pragma once
// Match results on the wire and the upload of a batch of them.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/BaseDTO.h"
#include "protocol/LevelDTO.h"

namespace protocol {

struct MatchResultDTO {
    std::int32_t time = 0;
    std::int32_t order = 0;  // finishing place, 1 to 4
    bool isVideoWatched = false;
    std::string record;
    std::int32_t carId = 0;
    // Held by value, so copying a result copies its block list too.
    LevelDTO level;
    bool isCompleted = false;

    template <class V>
    void Visit(V& v) {
        v("time", time);
        v("order", order);
        v("isVideoWatched", isVideoWatched);
        v("record", record);
        v("carId", carId);
        v("level", level);
        v("isCompleted", isCompleted);
    }
};

struct MatchCompleteRequestDTO : TokenDTO {
    std::vector<MatchResultDTO> result;
    // A sender that leaves this alone sends 50.
    std::int32_t version = 50;

    template <class V>
    void Visit(V& v) {
        TokenDTO::Visit(v);
        v("result", result);
        v("version", version);
    }
};

struct MatchCompleteResponseDTO : BaseDTO {
    bool success = false;
    std::int32_t trophy = 0;
    std::int32_t gold = 0;
    std::int32_t crownLevel = 0;

    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("success", success);
        v("trophy", trophy);
        v("gold", gold);
        v("crownLevel", crownLevel);
    }
};

}  // namespace protocol
