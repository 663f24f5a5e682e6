#pragma once
// Clips everything below it to its own rectangle (a scroll view's viewport): what lies
// outside is neither drawn nor reachable by the pointer. The object's own graphic is not clipped.
#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Component {
public:
    bool WantsUpdate() const override { return false; }
};

}  // namespace engine
