#pragma once
// Base of everything drawn in the world through the camera: sprites, shapes, world texts,
// beams, particles. Drawables draw in sortingOrder (lower first), then farther first, then in
// scene order.
#include "engine/core/Component.h"
#include "engine/render/Affine2D.h"
#include "engine/render/DrawList.h"

namespace engine {

class Camera;

// What a drawable needs to put itself on screen this frame.
struct WorldView {
    const Camera* camera = nullptr;
    Vec2 screenSize;
    Vec3 eye;
    float tanHalfFov = 0;

    float PixelsPerUnit(float z) const {
        const float d = z - eye.z;
        return d > 1e-4f ? screenSize.y * 0.5f / (d * tanHalfFov) : 0;
    }
    // World plane z → screen pixels, as one affine map.
    Affine2D PlaneToScreen(float z) const {
        const float ppu = PixelsPerUnit(z);
        return {ppu, 0, 0, ppu, screenSize.x * 0.5f - eye.x * ppu, screenSize.y * 0.5f - eye.y * ppu};
    }
    // Local points of a transform → screen pixels.
    Affine2D LocalToScreen(const Transform& t) const;
    bool InFrontOfCamera(float z) const { return z - eye.z > 1e-3f; }
};

class WorldDrawable : public Component {
public:
    int sortingOrder = 0;
    bool WantsUpdate() const override { return false; }
    virtual void Draw(DrawList& draw, const WorldView& view) = 0;
};

}  // namespace engine
