#pragma once
// A beam between two points (laser shots): a band `width` wide with an optional soft glow on
// both sides. Points are world points, or local to the object when useWorldSpace is false.
#include "engine/render/WorldDrawable.h"

namespace engine {

class LineRenderer : public WorldDrawable {
public:
    Vec3 start;
    Vec3 end;
    bool useWorldSpace = true;
    float width = 0.05f;
    Color color = Color::White();
    float glow = 0;  // width of the halo on each side, world units
    float glowStrength = 0.5f;

    void SetPositions(Vec3 from, Vec3 to) {
        start = from;
        end = to;
    }
    void Draw(DrawList& draw, const WorldView& view) override;
};

}  // namespace engine
