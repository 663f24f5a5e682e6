#pragma once
// Turns the pointer into an aim target while the player aims, and into a shot on release.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace orbit {

class GamePlaySceneController;
class TargetLineDisplayer;

class PlayerController : public engine::Component {
public:
    orbit::GamePlaySceneController* GamePlaySceneController = nullptr;
    orbit::TargetLineDisplayer* TargetLineDisplayer = nullptr;
    engine::Camera* MainCamera = nullptr;

    void TouchBegin();
    void TouchEnd();
    void TouchCancel();
    void Update() override;

    // The aim point for the pointer, on a wall, never below y −3.8; (0,0,0) when the ray misses.
    engine::Vec3 GetTargetPosition() const;
    // The same for a world point the pointer stands over (what GetTargetPosition aims at).
    engine::Vec3 TargetForWorldPoint(engine::Vec3 worldPoint) const;

    bool isAiming() const { return _showTarget; }
    // Where the pointer is, as a world point on the board plane; the bot and tests set it.
    void SetPointerWorldOverride(bool on, engine::Vec3 world = {}) {
        _pointerOverride = on;
        _pointerWorld = world;
    }

private:
    bool _showTarget = false;
    bool _pointerOverride = false;
    engine::Vec3 _pointerWorld;
};

}  // namespace orbit
