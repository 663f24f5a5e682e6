/*
 * Turns shapes into vertices and index triples that pile up in one shared batch, which Flush hands
 * to the renderer and empties. A shape that would push the batch past the vertex limit flushes
 * first, and texts and pictures flush before drawing themselves. The last batch is not sent on its
 * own, so the caller has to Flush after the final shape.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Past this many vertices a batch is sent anyway, to keep the buffers small.
constexpr std::size_t kBatchVertexLimit = 65536;
}  // namespace

// The returned index counts from the start of the current batch, so it means nothing after a
// Flush.
int DrawList::AddVertex(Vec2 p, Color c) {
    vertices_.push_back({p, c});
    return static_cast<int>(vertices_.size()) - 1;
}

void DrawList::FillConvex(const Outline& pixels, Color color) {
    const std::size_t n = pixels.size();
    if (n < 3 || color.a <= 0) return;
    // Flushing has to come before the first vertex is added: a Flush midway would restart the
    // numbering under indices already worked out. An outline larger than the limit still goes out
    // whole, in a batch of its own.
    if (vertices_.size() + n > kBatchVertexLimit) Flush();
    const int first = AddVertex(pixels[0], color);
    for (std::size_t i = 1; i < n; ++i) AddVertex(pixels[i], color);
    // A fan from the first corner: four corners give the triangles 0-1-2 and 0-2-3, which fill the
    // outline only because it is convex.
    for (std::size_t i = 1; i + 1 < n; ++i)
        indices_.insert(indices_.end(),
                        {first, first + static_cast<int>(i), first + static_cast<int>(i) + 1});
}

// Overwrites the list that scratch() hands out.
void DrawList::FillConvex(const Outline& local, const Affine2D& toScreen, Color color) {
    scratch_.resize(local.size());
    for (std::size_t i = 0; i < local.size(); ++i) scratch_[i] = toScreen.Apply(local[i]);
    FillConvex(scratch_, color);
}

void DrawList::FillPolygon(const Outline& local, const Affine2D& toScreen, Color color) {
    if (local.size() < 3 || color.a <= 0) return;
    if (vertices_.size() + local.size() > kBatchVertexLimit) Flush();
    // The triangles index corners of the local outline. Vertices are added in that same order, so
    // adding `first` is all it takes to make them batch indices.
    const std::vector<int> tris = TriangulatePolygon(local);
    const int first = static_cast<int>(vertices_.size());
    for (Vec2 p : local) AddVertex(toScreen.Apply(p), color);
    for (int i : tris) indices_.push_back(first + i);
}

void DrawList::Glow(const Outline& pixels, float width, Color color) {
    const std::size_t n = pixels.size();
    if (n < 3 || width <= 0 || color.a <= 0) return;
    if (vertices_.size() + 2 * n > kBatchVertexLimit) Flush();
    // Turning an edge's direction clockwise points outward on a counter-clockwise outline: a
    // bottom edge running along (1, 0) gets the normal (0, −1). The sign flips this for a
    // clockwise outline, so the halo lies outside either way.
    const float winding = SignedArea(pixels) >= 0 ? 1.f : -1.f;
    const Color outer{color.r, color.g, color.b, 0};
    const int first = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = pixels[i], prev = pixels[(i + n - 1) % n], next = pixels[(i + 1) % n];
        // Outward normals of the two edges meeting here, averaged: sharp corners stay soft.
        const Vec2 e1 = (p - prev).Normalized(), e2 = (next - p).Normalized();
        const Vec2 n1{e1.y * winding, -e1.x * winding}, n2{e2.y * winding, -e2.x * winding};
        Vec2 normal = (n1 + n2).Normalized();
        // When the two edges fold straight back on each other their normals cancel out, and the
        // first edge's normal keeps the halo from collapsing at that corner.
        if (normal.SqrLength() == 0) normal = n1;
        AddVertex(p, color);
        AddVertex(p + normal * width, outer);
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Each corner added a pair, edge then outer, so corner i starts at first + 2i. The modulo
        // joins the last corner to the first and closes the ring.
        const int a = first + static_cast<int>(2 * i), b = first + static_cast<int>(2 * ((i + 1) % n));
        indices_.insert(indices_.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
}

void DrawList::FillFeathered(const Outline& inner, const Outline& outer, const std::vector<int>& triangles,
                             Color color) {
    const std::size_t n = inner.size();
    // The outlines are paired corner for corner, so differing sizes draw nothing.
    if (n < 3 || outer.size() != n || color.a <= 0) return;
    if (vertices_.size() + 2 * n > kBatchVertexLimit) Flush();
    const Color clear{color.r, color.g, color.b, 0};
    const int first = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < n; ++i) {
        AddVertex(inner[i], color);
        AddVertex(outer[i], clear);
    }
    // Inner corners sit at the even places of the interleaved pairs. The fill and the rim share
    // those vertices, so no seam opens between them.
    auto at = [first](std::size_t i) { return first + 2 * static_cast<int>(i); };
    if (triangles.empty()) {
        for (std::size_t i = 1; i + 1 < n; ++i) indices_.insert(indices_.end(), {at(0), at(i), at(i + 1)});
    } else {
        for (int i : triangles) indices_.push_back(at(static_cast<std::size_t>(i)));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int a = at(i), b = at((i + 1) % n);
        indices_.insert(indices_.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
}

void DrawList::FillSmooth(const Outline& local, const Outline& miters, float innerReach,
                          const Affine2D& toScreen, const std::vector<int>& triangles, Color color) {
    const std::size_t n = local.size();
    if (n < 3 || color.a <= 0) return;
    // The square root of the determinant is a mean length scale: stretching by 2 and 8 gives 16,
    // so 4 pixels per local unit.
    const float scale = std::sqrt(std::fabs(toScreen.Determinant()));
    // Written as a negation so that a NaN scale is caught along with zero, before the division
    // below.
    if (miters.size() != n || !(scale > 0)) {
        FillConvex(local, toScreen, color);
        return;
    }
    // Half the rim in local units, held short of folding a tiny shape inside out.
    const float half = std::min(0.5f * kFeatherPixels / scale, 0.5f * innerReach);
    inner_.resize(n);
    outer_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Each corner moves by the same share of its miter inward and outward, which centres the
        // rim on the true edge.
        inner_[i] = toScreen.Apply(local[i] - miters[i] * half);
        outer_[i] = toScreen.Apply(local[i] + miters[i] * half);
    }
    FillFeathered(inner_, outer_, triangles, color);
}

void DrawList::FillSmooth(const Outline& local, const Affine2D& toScreen, Color color) {
    if (local.size() < 3 || color.a <= 0) return;
    OutlineMiters(local, miters_);
    // The empty triangle list selects the fan, so the outline has to be one that a fan from its
    // first corner can fill.
    FillSmooth(local, miters_, InnerReach(local), toScreen, noTriangles_, color);
}

void DrawList::Quad(const Vec2 corners[4], const Color colors[4]) {
    if (vertices_.size() + 4 > kBatchVertexLimit) Flush();
    const int first = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) AddVertex(corners[i], colors[i]);
    indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void DrawList::FillShaded(const Vec2* corners, const Color* colors, int n) {
    if (n < 3) return;
    if (vertices_.size() + static_cast<std::size_t>(n) > kBatchVertexLimit) Flush();
    const int first = static_cast<int>(vertices_.size());
    for (int i = 0; i < n; ++i) AddVertex(corners[i], colors[i]);
    for (int i = 1; i + 1 < n; ++i) indices_.insert(indices_.end(), {first, first + i, first + i + 1});
}

void DrawList::Text(const TextDraw& text) {
    // Leaving before the Flush keeps a text that draws nothing from splitting the batch.
    if (text.text.empty() || text.color.a <= 0 || text.pixelSize < 1) return;
    Flush();
    renderer_.DrawText(text);
}

void DrawList::Image(const ImageDraw& image) {
    if (image.color.a <= 0) return;
    Flush();
    renderer_.DrawImage(image);
}

void DrawList::Flush() {
    // Without indices there is nothing to draw, so the renderer is not called, but the lists are
    // still emptied.
    if (!indices_.empty()) renderer_.DrawTriangles(vertices_, indices_);
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine
