#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Logarithmic blend between the width and height fits, as phone UI toolkits do it.
    const float logW = std::log2(screenWidth / referenceResolution.x);
    const float logH = std::log2(screenHeight / referenceResolution.y);
    return std::pow(2.f, logW + (logH - logW) * matchWidthOrHeight);
}

}  // namespace engine
