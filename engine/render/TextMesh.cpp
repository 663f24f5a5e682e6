#include "engine/render/TextMesh.h"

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
    draw.Text(t);
}

}  // namespace engine
