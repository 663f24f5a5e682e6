/*
 * Fills the arena badge from the rank controller and runs the press effect as a two-state cycle.
 * OnPointerDown sets _held and starts the shrink, Update polls the input while _held is true, and
 * OnPointerUp clears the flag and restores the scale. Opening the popup is separate from this
 * cycle and needs only the popup controller.
 */
#include "game/social/RankButton.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "game/core/ControllerManager.h"
#include "game/look/Palette.h"
#include "game/services/AudioController.h"
#include "game/social/RankController.h"
#include "game/ui/PopupController.h"

namespace orbit {

void RankButton::TakeControllers() {
    ControllerManager* registry = ControllerManager::Instance();
    if (!registry) return;
    _popupController = registry->PopupController;
    _rankController = registry->RankController;
    _userController = registry->UserController;
    _audioController = registry->AudioController;
}

void RankButton::Start() {
    TakeControllers();
    if (!_rankController) {
        engine::Log::Warning("RankButton: no rank controller; the button stays empty");
        return;
    }
    // One order drives the sprite, colour, name and number, so they cannot disagree.
    const int order = _rankController->GetCurrentRankOrder();
    if (RankImage) {
        RankImage->sprite = _rankController->GetRankBadge(order);
        RankImage->color = palette::ArenaColor(order);
    }
    if (RankName) RankName->text = ArenaName(order);
    if (RankNumber) RankNumber->text = std::to_string(order);
}

void RankButton::Update() {
    if (!_held) return;
    const engine::Input& input = gameObject()->engine().Extension<engine::Input>();
    // Either sign ends the press: the pointer no longer down, or a release reported this frame.
    if (!input.GetPointer() || input.GetPointerUp()) OnPointerUp();
}

void RankButton::OnClick() {
    // A missing popup controller is looked up again on each click, so a button started too early
    // can still open the popup.
    if (!_popupController) TakeControllers();
    if (_audioController) _audioController->PlayOneShot(_audioController->AudioOpen);
    if (!_popupController) {
        engine::Log::Warning("RankButton: no popup manager; the rank info cannot open");
        return;
    }
    _popupController->ShowRankInfoPage();
}

void RankButton::OnPointerDown() {
    _held = true;
    _scaleTweener = engine::TweenScale(transform(), kPressedScale, kPressSeconds);
}

void RankButton::OnPointerUp() {
    _held = false;
    if (_scaleTweener) {
        // The shrink must stop before the scale is reset; a quick tap would otherwise leave it
        // running and pull the button back towards 0.95.
        _scaleTweener->Kill(false);
        _scaleTweener.reset();
    }
    transform()->localScale = engine::Vec3::One();
}

}  // namespace orbit
