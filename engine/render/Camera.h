#pragma once
// The world camera: a perspective camera looking along +z (it sits at z −10 in front of the
// board plane z = 0) with a vertical field of view in degrees. Its rotation is not used: the
// board is always seen straight on. Screen points are pixels from the bottom-left corner.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    Color backgroundColor = Color::Black();
    float nearClipPlane = 0.3f;
    bool WantsUpdate() const override { return false; }

    // The first active camera tagged "MainCamera", else the first active camera; null if none.
    static Camera* Main(const Engine& engine);

    // Half the visible height at depth plane z (10·tan(fov/2) for the board from z −10).
    float VisibleHalfHeight(float planeZ = 0) const;
    // Screen pixels for one world unit at plane z, on a screen `screenHeight` pixels tall.
    float PixelsPerUnit(float planeZ, float screenHeight) const;

    // World → screen pixels on a screen of the given size; z is ignored in the answer.
    Vec2 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
    // Screen pixels → the world point `depth` units in front of the camera.
    Vec3 ScreenToWorldPoint(Vec2 pixel, float depth, Vec2 screenSize) const;
    // Screen pixels → the point of the plane z = planeZ under them (the board by default).
    Vec3 ScreenToPlane(Vec2 pixel, Vec2 screenSize, float planeZ = 0) const;

    // The same, on the engine's current screen.
    Vec2 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec2 pixel, float depth) const;
};

}  // namespace engine
