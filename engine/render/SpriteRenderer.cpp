/*
 * Draws a named sprite as one coloured picture quad, or as a vector shape when its definition has
 * no image file.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

void SpriteRenderer::Draw(DrawList& draw, const WorldView& view) {
    const SpriteDefinition& def = gameObject()->engine().Extension<SpriteLibrary>().Get(sprite);
    Affine2D m = view.LocalToScreen(*transform());
    // Multiplying on the right mirrors local points before the transform: with flipX, x = 0.5
    // becomes -0.5.
    if (flipX || flipY) m = m * Affine2D::Scale(flipX ? -1.f : 1.f, flipY ? -1.f : 1.f);
    if (!def.imageFile.empty()) {
        ImageDraw image;
        image.image = def.imageFile;
        image.color = color;
        const float hx = size.x * 0.5f, hy = size.y * 0.5f;
        image.corners[0] = m.Apply({-hx, -hy});
        image.corners[1] = m.Apply({hx, -hy});
        image.corners[2] = m.Apply({hx, hy});
        image.corners[3] = m.Apply({-hx, hy});
        draw.Image(image);
        return;
    }
    // The library's definition is const, so a member copy takes the sizing; sizes of 2 by 3 turn
    // point (1, 1) into (2, 3).
    scaled_ = def.shape;
    scaled_.size = {def.shape.size.x * size.x, def.shape.size.y * size.y};
    for (Vec2& p : scaled_.points) p = {p.x * size.x, p.y * size.y};
    DrawShape(draw, scaled_, cache_, m, color, 0, Color::Clear());
}

}  // namespace engine
