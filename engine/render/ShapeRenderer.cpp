/*
 * Turns a shape description into fills on the draw list. The cache's Get comes first in each draw,
 * because it also refreshes the miters, triangles and inner reach that the smooth fill reads next.
 * The outline stays in local units and is mapped to the screen while drawing, so moving a shape
 * rebuilds nothing, and scaling it does so only when the arc piece count changes.
 */
#include "engine/render/ShapeRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

const Outline& ShapeOutlineCache::Get(const ShapeSpec& spec, float pixelsPerUnit) {
    // Detail: segments per rounded corner, or per full circle.
    int detail = 0;
    switch (spec.kind) {
        case ShapeKind::RoundedRectangle:
        case ShapeKind::RoundedTriangle:
            // A radius of 0.1 at 100 pixels per unit is 10 pixels, a quarter arc of about 15.7,
            // hence 4 pieces.
            detail = ArcSegments(spec.cornerRadius * pixelsPerUnit, 90);
            break;
        case ShapeKind::Circle:
            detail =
                std::max(12, ArcSegments(std::max(spec.size.x, spec.size.y) * 0.5f * pixelsPerUnit, 360));
            break;
        default:
            break;
    }
    // No computed detail is negative, so the initial -1 forces a build on the first call even for
    // a default spec.
    if (detail == detail_ && spec == spec_) return outline_;
    spec_ = spec;
    detail_ = detail;
    switch (spec.kind) {
        case ShapeKind::Rectangle:
            outline_ = RectangleCorners(spec.size);
            break;
        case ShapeKind::RoundedRectangle:
            outline_ = RoundCorners(RectangleCorners(spec.size), spec.cornerRadius, detail);
            break;
        case ShapeKind::Triangle:
            outline_ = RightTriangleCorners(spec.size, spec.rightAngle);
            break;
        case ShapeKind::RoundedTriangle:
            outline_ =
                RoundCorners(RightTriangleCorners(spec.size, spec.rightAngle), spec.cornerRadius, detail);
            break;
        case ShapeKind::Circle:
            outline_ = Ellipse({0, 0}, spec.size * 0.5f, detail);
            break;
        case ShapeKind::Polygon:
            outline_ = spec.points;
            break;
    }
    // A plain rectangle's edges are straight up and across: nothing to smooth.
    miters_.clear();
    // Cleared on every rebuild so that a shape turned into a rectangle keeps no old rim data.
    triangles_.clear();
    innerReach_ = 0;
    if (spec.kind != ShapeKind::Rectangle && outline_.size() >= 3) {
        miters_ = OutlineMiters(outline_);
        innerReach_ = InnerReach(outline_);
        // The other kinds are convex and a fan fills them; a polygon may have reflex corners.
        if (spec.kind == ShapeKind::Polygon) triangles_ = TriangulatePolygon(outline_);
    }
    return outline_;
}

void DrawShape(DrawList& draw, const ShapeSpec& spec, ShapeOutlineCache& cache, const Affine2D& toScreen,
               Color color, float glowPixels, Color glowColor) {
    const Outline& local = cache.Get(spec, toScreen.ScaleY());
    if (local.size() < 3) return;
    if (glowPixels > 0 && glowColor.a > 0) {
        Outline& px = draw.scratch();
        px.resize(local.size());
        for (std::size_t i = 0; i < local.size(); ++i) px[i] = toScreen.Apply(local[i]);
        draw.Glow(px, glowPixels, glowColor);
    }
    if (color.a <= 0) return;
    // Sizes differ only when the miters are empty, which selects the hard-edged fills below.
    if (cache.miters().size() == local.size()) {
        draw.FillSmooth(local, cache.miters(), cache.innerReach(), toScreen, cache.triangles(), color);
        return;
    }
    if (spec.kind == ShapeKind::Polygon)
        draw.FillPolygon(local, toScreen, color);
    else
        draw.FillConvex(local, toScreen, color);
}

void ShapeRenderer::Draw(DrawList& draw, const WorldView& view) {
    const Affine2D m = view.LocalToScreen(*transform());
    // Glow width is scaled by depth alone, not by the transform's own scale.
    const float glowPx = glow * view.PixelsPerUnit(transform()->position().z);
    const Color halo{color.r, color.g, color.b, color.a * glowStrength};
    DrawShape(draw, shape, cache_, m, glowOnly ? Color::Clear() : color, glowPx, halo);
}

}  // namespace engine
