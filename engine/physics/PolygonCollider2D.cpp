/*
 * Keeps an outline together with the convex pieces cut from it, and turns those pieces into
 * physics shapes. SetPoints checks, stores and cuts a new outline; BuildPieces only moves the
 * stored pieces through the frame, so a new scale or angle needs no new cut.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/log/Log.h"

namespace engine {

PolygonCollider2D::PolygonCollider2D() : points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}} {
    Decompose();
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> value) {
    bool finite = true;
    for (Vec2 p : value) finite = finite && physics_detail::IsFinite(p);
    if (value.size() < 3 || !finite) {
        Log::Error("PolygonCollider2D on '" + name + "': needs at least 3 finite points");
        return;
    }
    points_ = std::move(value);
    Decompose();
    // The outline is already stored at this point; with no pieces, BuildPieces adds no shape.
    if (pieces_.empty()) Log::Warning("PolygonCollider2D on '" + name + "': the outline has no area");
    ShapeChanged();
}

void PolygonCollider2D::Decompose() {
    std::vector<Vec2> outline;
    outline.reserve(points_.size());
    for (Vec2 p : points_) outline.push_back(p + offset());
    pieces_ = physics_detail::DecomposePolygon(outline);
    // Remembers the offset baked into the pieces, so BuildPieces adds only the difference: cut at
    // (1, 0) and now (3, 0) gives a shift of (2, 0).
    piecesOffset_ = offset();
}

void PolygonCollider2D::BuildPieces(const physics_detail::ShapeFrame& frame,
                                    std::vector<physics_detail::ShapePiece>& out) const {
    // The offset may have changed since the outline was cut; a shift keeps pieces convex.
    const Vec2 shift = offset() - piecesOffset_;
    // Eight is enough because DecomposePolygon never returns a piece with more corners.
    Vec2 buffer[8];
    for (const auto& piece : pieces_) {
        const int n = static_cast<int>(piece.size());
        for (int i = 0; i < n; ++i) buffer[i] = frame.Apply(piece[static_cast<std::size_t>(i)] + shift);
        physics_detail::AddConvexPiece(buffer, n, out);
    }
}

}  // namespace engine
