#pragma once
// Gathers a frame's coloured triangles into as few back-end calls as possible. Texts and
// pictures go straight through, after the triangles queued before them, so the painter's
// order stays exactly the order of the calls.
#include <vector>

#include "engine/render/Affine2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeMesh.h"

namespace engine {

class DrawList {
public:
    explicit DrawList(Renderer& renderer) : renderer_(renderer) {}

    // A convex outline already in screen pixels (either winding), filled in one colour.
    void FillConvex(const Outline& pixels, Color color);
    // The same outline mapped from local coordinates.
    void FillConvex(const Outline& local, const Affine2D& toScreen, Color color);
    // Any simple polygon (concave allowed).
    void FillPolygon(const Outline& local, const Affine2D& toScreen, Color color);
    // A soft halo: a band `width` pixels wide around the outline, from `color` at the edge to
    // transparent outside.
    void Glow(const Outline& pixels, float width, Color color);
    // A shape with a soft rim, both outlines in screen pixels and corner for corner: `inner` filled
    // in `color` (as the index triples `triangles`, or a fan when there are none), and a band out to
    // `outer` that fades to transparent.
    void FillFeathered(const Outline& inner, const Outline& outer, const std::vector<int>& triangles,
                       Color color);
    // A shape with a soft rim kFeatherPixels wide that straddles its edge: `local` mapped by
    // `toScreen`, with each corner's miter and the shape's inner reach (OutlineMiters and
    // InnerReach of `local`), filled as `triangles` (or a fan from the first corner). The rim
    // narrows on a shape too small for it (an aim dot, a spark), so it never folds inside out.
    void FillSmooth(const Outline& local, const Outline& miters, float innerReach, const Affine2D& toScreen,
                    const std::vector<int>& triangles, Color color);
    // The same for an outline that is filled once as it is (its miters found here).
    void FillSmooth(const Outline& local, const Affine2D& toScreen, Color color);
    // A quad with a colour per corner (bottom-left, bottom-right, top-right, top-left).
    void Quad(const Vec2 corners[4], const Color colors[4]);
    // A convex polygon of n corners in screen pixels, with a colour per corner.
    void FillShaded(const Vec2* corners, const Color* colors, int n);

    void Text(const TextDraw& text);
    void Image(const ImageDraw& image);
    void Flush();

    // Pixel outline scratch space, reused between calls.
    Outline& scratch() { return scratch_; }

private:
    int AddVertex(Vec2 p, Color c);

    Renderer& renderer_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    Outline scratch_;
    // The rim's two outlines and the miters of a one-off shape, reused from call to call.
    Outline inner_, outer_, miters_;
    std::vector<int> noTriangles_;
};

}  // namespace engine
