#pragma once
// Moves a UI element by a fixed offset on screens narrower than a given aspect ratio, once,
// when the component is created. Give it its values before the object becomes active (through
// the constructor, or by building the object inactive as the scene builders do).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace orbit {

class AspectRatioUIArranger : public engine::Component {
public:
    AspectRatioUIArranger() = default;
    AspectRatioUIArranger(float minAspectRatio, engine::Vec2 offset)
        : MinAspectRatio(minAspectRatio), Offset(offset) {}

    float MinAspectRatio = 0;  // moves only when width / height is below this
    engine::Vec2 Offset;       // canvas units, added to the anchored position

    void Awake() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace orbit
