#pragma once
// Reads the pointer every frame and turns presses inside the game area into aim gestures.
#include "engine/core/Component.h"

namespace orbit {

class PlayerController;

class InputController : public engine::Component {
public:
    orbit::PlayerController* PlayerController = nullptr;

    void Update() override;
    // For a UI control that reports presses itself.
    void OnGameAreaTouchStart();
    void OnGameAreaTouchEnd();
    void OnGameAreaTouchCancel();

    // y in pixels from the bottom of a screen `height` pixels high.
    static bool IsTouchInGameArea(float y, float height);

private:
    bool _gameAreaTouchBegin = false;
};

}  // namespace orbit
