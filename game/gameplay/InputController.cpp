/*
 * Follows the pointer through one gesture at a time: a press inside the game area opens it, and a
 * release or a slide out of the area closes it. Each change goes to PlayerController, which does
 * the aiming. The OnGameArea methods pass on the same calls but leave the gesture flag alone.
 */
#include "game/gameplay/InputController.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/gameplay/PlayerController.h"
#include "game/ui/ZentraUtil.h"

namespace orbit {

bool InputController::IsTouchInGameArea(float y, float height) {
    const bool inside = 0.06f * height < y && y < 0.856f * height;
    if (!ZentraUtil::IsUltraWide()) return inside;
    // On an ultrawide screen 2000 pixels high the band shrinks from 120–1712 to 300–1590, both
    // ends excluded.
    return inside && 0.15f * height < y && y < 0.795f * height;
}

void InputController::Update() {
    engine::Engine& e = gameObject()->engine();
    engine::Input& input = e.Extension<engine::Input>();
    const float height = static_cast<float>(e.screen.height);
    const float yFromBottom = input.pointerPosition().y;
    if (input.GetPointerDown() && !_gameAreaTouchBegin) {
        // A press on a HUD button is the button's, not an aim; a press on a picture or on the
        // scene's fading overlay is the game's.
        if (IsTouchInGameArea(yFromBottom, height) &&
            !e.Extension<engine::EventSystem>().IsPointerOverControl()) {
            _gameAreaTouchBegin = true;
            if (PlayerController) PlayerController->TouchBegin();
        }
        return;
    }
    if (!_gameAreaTouchBegin) return;
    // Release is tested before the area, so letting go outside the band in that same frame is
    // still a TouchEnd.
    if (input.GetPointerUp()) {
        _gameAreaTouchBegin = false;
        if (PlayerController) PlayerController->TouchEnd();
    } else if (input.GetPointer() && !IsTouchInGameArea(yFromBottom, height)) {
        // With the flag cleared, sliding back in does not resume the aim; it takes a new press.
        _gameAreaTouchBegin = false;
        if (PlayerController) PlayerController->TouchCancel();
    }
}

void InputController::OnGameAreaTouchStart() {
    if (PlayerController) PlayerController->TouchBegin();
}
void InputController::OnGameAreaTouchEnd() {
    if (PlayerController) PlayerController->TouchEnd();
}
void InputController::OnGameAreaTouchCancel() {
    if (PlayerController) PlayerController->TouchCancel();
}

}  // namespace orbit
