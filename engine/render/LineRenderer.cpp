/*
 * Projects a segment to the screen and builds it from quads widened along the segment's normal:
 * two halo quads that fade outward, then the solid band. The halo quads start at the band's edges,
 * so they do not overlap it.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

void LineRenderer::Draw(DrawList& draw, const WorldView& view) {
    Vec3 a = start, b = end;
    if (!useWorldSpace) {
        a = transform()->TransformPoint(start);
        b = transform()->TransformPoint(end);
    }
    // Both ends are projected at their mean depth, so the width stays even: ends at z 0 and 2 are
    // drawn as if at z 1.
    const float z = (a.z + b.z) * 0.5f;
    if (!view.InFrontOfCamera(z)) return;
    const Affine2D toScreen = view.PlaneToScreen(z);
    const Vec2 pa = toScreen.Apply(a.xy()), pb = toScreen.Apply(b.xy());
    const Vec2 dir = (pb - pa).Normalized();
    // Coinciding ends give no direction to widen across, so nothing is drawn.
    if (dir.SqrLength() == 0) return;
    const float ppu = view.PixelsPerUnit(z);
    const float half = width * 0.5f * ppu;
    const Vec2 n{-dir.y, dir.x};
    const Vec2 core[4] = {pa - n * half, pb - n * half, pb + n * half, pa + n * half};
    const Color c4[4] = {color, color, color, color};
    if (glow > 0) {
        const float g = glow * ppu;
        const Color edge{color.r, color.g, color.b, color.a * glowStrength};
        const Color none{color.r, color.g, color.b, 0};
        const Vec2 left[4] = {pa - n * (half + g), pb - n * (half + g), pb - n * half, pa - n * half};
        const Color lc[4] = {none, none, edge, edge};
        const Vec2 right[4] = {pa + n * half, pb + n * half, pb + n * (half + g), pa + n * (half + g)};
        const Color rc[4] = {edge, edge, none, none};
        draw.Quad(left, lc);
        draw.Quad(right, rc);
    }
    if (color.a > 0) draw.Quad(core, c4);
}

}  // namespace engine
