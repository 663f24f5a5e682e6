#pragma once
// The stored queue of match results waiting for upload. Member names and order are the stored
// form; do not reorder.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/LevelDTO.h"
#include "protocol/MatchDTO.h"

namespace orbit {

using namespace protocol;

struct MatchResultSaveDTO {
    std::int32_t MyOrder = 0;  // finishing place, 1 to 4
    bool IsVideoWatched = false;
    std::string Record;
    LevelDTO Level;  // a level record of defaults when the match had none
    bool IsCompleted = false;
    std::int32_t Time = 0;
    std::int32_t CarId = 0;

    // The same result as the upload request carries it.
    MatchResultDTO ToWire() const {
        MatchResultDTO wire;
        wire.time = Time;
        wire.order = MyOrder;
        wire.isVideoWatched = IsVideoWatched;
        wire.record = Record;
        wire.carId = CarId;
        wire.level = Level;
        wire.isCompleted = IsCompleted;
        return wire;
    }

    template <class V>
    void Visit(V& v) {
        v("MyOrder", MyOrder);
        v("IsVideoWatched", IsVideoWatched);
        v("Record", Record);
        v("Level", Level);
        v("IsCompleted", IsCompleted);
        v("Time", Time);
        v("CarId", CarId);
    }
};

struct MatchResultCollectionDTO {
    std::vector<MatchResultSaveDTO> MatchResults;  // in the order the results were added

    template <class V>
    void Visit(V& v) {
        v("MatchResults", MatchResults);
    }
};

}  // namespace orbit
