#pragma once
// Text in the world (numbers on bricks, ball counters): centred on the object, `size` world
// units tall before the transform's scale, bold by default.
#include <string>

#include "engine/render/WorldDrawable.h"

namespace engine {

class TextMesh : public WorldDrawable {
public:
    std::string text;
    float size = 0.4f;
    Color color = Color::White();
    bool bold = true;
    TextAlign alignment = TextAlign::Center;
    // A rim around every glyph, `outlineWidth` of the text's height wide (0: none), so the text
    // reads on any face behind it. The back end keeps each glyph's outline beside the glyph, so an
    // outlined number still draws once a frame.
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;

    void Draw(DrawList& draw, const WorldView& view) override;
};

}  // namespace engine
