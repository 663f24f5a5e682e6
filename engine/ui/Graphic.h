#pragma once
// Something drawn on a canvas: an image or a text, with a colour (alpha included).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    bool WantsUpdate() const override { return false; }
};

enum class ImageFillMethod { Horizontal, Vertical, Radial360 };
enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
public:
    std::string sprite;  // name of the picture (drawn by the renderer; empty = plain colour)
    ImageType type = ImageType::Simple;
    ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
    float fillAmount = 1;  // 0..1, used when type is Filled
    // Where a fill starts: horizontal 0 left / 1 right; vertical 0 bottom / 1 top;
    // radial 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // radial fills
    float cornerRadius = 0;     // canvas units; half the short side makes a pill or a circle
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 40;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;  // long lines break at the rectangle's width
    // A rim round every glyph, `outlineWidth` of the font size wide (0: none), so the label reads
    // on any picture behind it; wrapped, multi-line and marked-up labels get it too.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};
};

}  // namespace engine
