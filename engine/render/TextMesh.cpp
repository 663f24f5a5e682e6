#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

void TextMesh::Draw(DrawList& draw, const WorldView& view) {
    if (text.empty()) return;
    const Affine2D m = view.LocalToScreen(*transform());
    TextDraw t;
    t.text = text;
    t.pixelSize = size * m.ScaleY();
    t.bold = bold;
    t.color = color;
    t.origin = m.Apply({0, 0});
    t.boxSize = {0, 0};
    t.align = alignment;
    t.valign = TextVAlign::Middle;
    t.wrap = false;
    if (outlineWidth > 0 && outlineColor.a > 0) {
        // Eight copies around the glyphs, then the text itself on top.
        const float w = std::max(1.f, outlineWidth * t.pixelSize);
        const Vec2 origin = t.origin;
        TextDraw rim = t;
        rim.color = Color(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a);
        constexpr float kDiagonal = 0.7071f;
        const Vec2 offsets[] = {{1, 0},
                                {-1, 0},
                                {0, 1},
                                {0, -1},
                                {kDiagonal, kDiagonal},
                                {-kDiagonal, kDiagonal},
                                {kDiagonal, -kDiagonal},
                                {-kDiagonal, -kDiagonal}};
        for (Vec2 o : offsets) {
            rim.origin = {origin.x + o.x * w, origin.y + o.y * w};
            draw.Text(rim);
        }
    }
    draw.Text(t);
}

}  // namespace engine
