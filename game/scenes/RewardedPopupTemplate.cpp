// The second-chance offer: a title, a line of text, the watch button and the decline button.
#include <cmath>

#include "engine/render/Animator.h"
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/PopupNames.h"
#include "game/ui/RewardedPopup.h"

namespace orbit {

namespace {

// The watch button breathes, on real time like every popup animation.
engine::Animator* AddPulse(engine::GameObject* button) {
    auto* animator = button->AddComponent<engine::Animator>();
    animator->useUnscaledTime = true;
    engine::AnimationClip pulse;
    pulse.duration = 0.9f;
    pulse.loop = true;
    pulse.apply = [](engine::GameObject& go, float t) {
        const float s = 1.f + 0.06f * std::sin(t * 2.f * 3.14159265f);
        go.transform()->localScale = {s, s, 1};
    };
    animator->AddState(RewardedPopup::kButtonAnimation, std::move(pulse));
    return animator;
}

}  // namespace

Popup* BuildRewardedPopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kRewardedPopup.name, parent, {900, 1000});
    auto* popup = root->AddComponent<RewardedPopup>();
    ui::MakeText(e, "RewardedTitle", root->transform(), {840, 140}, "SECOND CHANCE", 72, {0, 360})->bold =
        true;
    // Two balanced lines that fit the panel at any screen width, so the layout never breaks a
    // line on its own ("bricks" alone on a line).
    ui::MakeText(e, "RewardedMessage", root->transform(), {840, 200},
                 "Watch a video to move\nthe bricks one row back up", 46, {0, 160});
    engine::Button* watch =
        ui::MakeTextButton(e, "RewardedWatchButton", root->transform(), {600, 170}, {0, -90}, "WATCH",
                           palette::kAccent, [popup] { popup->OnRewardedButtonClicked(); });
    popup->_rewardedButtonAnimator = AddPulse(watch->gameObject());
    ui::MakeTextButton(e, "RewardedCloseButton", root->transform(), {460, 120}, {0, -330}, "NO, THANKS",
                       palette::kBackground, [popup] { popup->OnCloseButtonClicked(); });
    return popup;
}

}  // namespace orbit
