#pragma once
// The queue of match results waiting for upload, kept on the device.
#include <string>

#include "engine/core/Component.h"

namespace orbit {

struct LevelDTO;

class SyncController : public engine::Component {
public:
    void Init();
    void SyncMatchResult(int myOrder, bool isVideoWatched, const std::string& record, const LevelDTO* level,
                         bool isCompleted, int time, int carId);
};

}  // namespace orbit
