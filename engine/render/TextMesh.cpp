/*
 * Turns a world label into one screen text draw, placed at the object's origin and sized by its
 * depth and scale.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

void TextMesh::Draw(DrawList& draw, const WorldView& view) {
    if (text.empty()) return;
    const Affine2D m = view.LocalToScreen(*transform());
    static thread_local TextDraw t;  // its text keeps its memory from label to label
    t.text.assign(text);
    t.pixelSize = size * m.ScaleY();
    t.bold = bold;
    t.color = color;
    t.origin = m.Apply({0, 0});
    // The draw record still holds the previous label's values, so these fixed settings are written
    // again too.
    t.boxSize = {0, 0};
    t.align = alignment;
    t.valign = TextVAlign::Middle;
    t.wrap = false;
    t.clip = false;
    t.markupScale = 1;
    t.outlinePixels = 0;
    if (outlineWidth > 0 && outlineColor.a > 0) {
        // Thin rims stay visible: 0.05 of 8 pixels is 0.4, which rounds to 0 and is raised to 1.
        t.outlinePixels = std::max(1, static_cast<int>(std::lround(outlineWidth * t.pixelSize)));
        t.outlineColor = outlineColor;
    }
    draw.Text(t);
}

}  // namespace engine
