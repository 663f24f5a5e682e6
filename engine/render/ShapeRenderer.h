#pragma once
// A flat world shape: rectangle, rounded rectangle, right triangle (four orientations, sharp
// or rounded), circle (an ellipse when the size is not square) or polygon, size in world
// units before the transform's scale, one colour and an optional soft glow.
#include <vector>

#include "engine/render/ShapeMesh.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

enum class ShapeKind { Rectangle, RoundedRectangle, Triangle, RoundedTriangle, Circle, Polygon };

struct ShapeSpec {
    ShapeKind kind = ShapeKind::Rectangle;
    Vec2 size{1, 1};
    float cornerRadius = 0.1f;  // rounded kinds, world units before scale
    RightAngleCorner rightAngle = RightAngleCorner::BottomLeft;
    std::vector<Vec2> points;  // Polygon: local points, any winding

    bool operator==(const ShapeSpec&) const = default;
};

// Builds and keeps a shape's local outline, and what its soft rim needs (each corner's miter, the
// fill's triangles); rebuilt only when the shape or its detail changes, never per frame.
class ShapeOutlineCache {
public:
    // `pixelsPerUnit` picks how finely arcs are cut.
    const Outline& Get(const ShapeSpec& spec, float pixelsPerUnit);

    // Of the outline Get returned last. Empty miters: the shape is drawn with hard edges.
    const Outline& miters() const { return miters_; }
    const std::vector<int>& triangles() const { return triangles_; }  // empty: a fan
    float innerReach() const { return innerReach_; }

private:
    ShapeSpec spec_;
    int detail_ = -1;
    Outline outline_;
    Outline miters_;
    std::vector<int> triangles_;
    float innerReach_ = 0;
};

// Fills a shape (and its glow, `glowPixels` wide) mapped by toScreen. Every shape but the plain
// rectangle gets the soft rim.
void DrawShape(DrawList& draw, const ShapeSpec& spec, ShapeOutlineCache& cache, const Affine2D& toScreen,
               Color color, float glowPixels, Color glowColor);

class ShapeRenderer : public WorldDrawable {
public:
    ShapeSpec shape;
    Color color = Color::White();
    float glow = 0;              // width of the halo in world units; 0 = none
    float glowStrength = 0.55f;  // halo opacity at the shape's edge, times the colour's alpha
    bool glowOnly = false;       // draw the halo without the body (a soft light)

    void Draw(DrawList& draw, const WorldView& view) override;

private:
    ShapeOutlineCache cache_;
};

}  // namespace engine
