#pragma once
// Remote configuration and A/B tests.
#include "engine/core/Component.h"

namespace orbit {

class ConfigController : public engine::Component {
public:
    void Init();
    // A first start opens the menu in this game, never the gameplay scene.
    bool IsStartFromGameplay = false;
};

}  // namespace orbit
