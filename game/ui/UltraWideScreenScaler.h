#pragma once
// Switches a canvas to a second reference resolution on ultra-wide screens, on its first frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class CanvasScaler;
}

namespace orbit {

class UltraWideScreenScaler : public engine::Component {
public:
    engine::CanvasScaler* CanvasScaler = nullptr;
    engine::Vec2 UltraWideReferanceResolution{1080, 2340};  // scene configuration

    void Start() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace orbit
