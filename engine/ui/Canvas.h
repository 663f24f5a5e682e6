#pragma once
// The root of a UI tree. Canvases draw in sorting order; the scaler maps reference units to pixels.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas : public Component {
public:
    int sortingOrder = 0;
    float scaleFactor = 1;
    bool WantsUpdate() const override { return false; }
};

// Fits a reference resolution to the screen, matching width or height by `matchWidthOrHeight`
// (0 = width, 1 = height), the way phone layouts are designed.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    bool WantsUpdate() const override { return false; }
    // The scale from canvas units to screen pixels for a screen of the given size.
    float ScaleFor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
