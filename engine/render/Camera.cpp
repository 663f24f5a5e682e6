/*
 * Converts between world points and screen pixels for a camera that looks straight along z, so
 * each depth plane has one uniform scale. VisibleHalfHeight measures the plane, PixelsPerUnit
 * turns that into a scale, and both directions of conversion apply it around the screen centre,
 * which makes them inverses on the same plane.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

namespace {
Vec2 ScreenOf(const Component& c) {
    const Screen& s = c.gameObject()->engine().screen;
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}
float Depth(float planeZ, float cameraZ) {
    const float d = planeZ - cameraZ;
    return d > 1e-4f ? d : 1e-4f;  // nothing behind the camera is drawn; keep the maths finite
}
}  // namespace

Camera* Camera::Main(const Engine& engine) {
    Camera* first = nullptr;
    for (GameObject* root : engine.RootObjects()) {
        if (!root->activeInHierarchy()) continue;
        if (auto* c = root->GetComponentInChildren<Camera>(); c && c->isActiveAndEnabled()) {
            // A tagged camera ends the search at once; an untagged one is only remembered, so a
            // tagged camera under a later root still wins.
            if (c->gameObject()->CompareTag("MainCamera")) return c;
            if (!first) first = c;
        }
    }
    return first;
}

float Camera::VisibleHalfHeight(float planeZ) const {
    return Depth(planeZ, transform()->position().z) * std::tan(fieldOfView * 0.5f * kDegToRad);
}

// With a field of view of 60, the camera at z −10 and plane 0, the half height is about 5.77, so a
// screen 1080 pixels tall gives about 93.5 pixels per unit, used for x as well as y.
float Camera::PixelsPerUnit(float planeZ, float screenHeight) const {
    return screenHeight * 0.5f / VisibleHalfHeight(planeZ);
}

Vec2 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    const Vec3 eye = transform()->position();
    const float ppu = PixelsPerUnit(world.z, screenSize.y);
    return {screenSize.x * 0.5f + (world.x - eye.x) * ppu, screenSize.y * 0.5f + (world.y - eye.y) * ppu};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 pixel, float depth, Vec2 screenSize) const {
    const Vec3 eye = transform()->position();
    // Depth counts from the camera's own z: from z −10, a depth of 10 lands on plane z = 0.
    return ScreenToPlane(pixel, screenSize, eye.z + depth);
}

Vec3 Camera::ScreenToPlane(Vec2 pixel, Vec2 screenSize, float planeZ) const {
    const Vec3 eye = transform()->position();
    const float ppu = PixelsPerUnit(planeZ, screenSize.y);
    return {eye.x + (pixel.x - screenSize.x * 0.5f) / ppu, eye.y + (pixel.y - screenSize.y * 0.5f) / ppu,
            planeZ};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    return WorldToScreenPoint(world, ScreenOf(*this));
}
Vec3 Camera::ScreenToWorldPoint(Vec2 pixel, float depth) const {
    return ScreenToWorldPoint(pixel, depth, ScreenOf(*this));
}

}  // namespace engine
