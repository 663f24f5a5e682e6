#pragma once
// The one client of the game's backend.
#include "engine/core/Component.h"

namespace orbit {

class NetworkController : public engine::Component {
public:
    void Init();
};

}  // namespace orbit
