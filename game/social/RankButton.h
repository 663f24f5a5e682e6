#pragma once
// The rank button of a scene's layout: the badge and name of the player's arena. A press
// shrinks it a little; a click opens the rank info popup. It is filled once, on its first frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace orbit {

class AudioController;
class PopupController;
class RankController;
class UserController;

class RankButton : public engine::Component, public engine::IPointerDownHandler {
public:
    static constexpr float kPressedScale = 0.95f;
    static constexpr float kPressSeconds = 0.1f;

    engine::Image* RankImage = nullptr;
    engine::Text* RankName = nullptr;
    // Scene configuration of the look: the arena number drawn on the badge (may be null).
    engine::Text* RankNumber = nullptr;

    void Start() override;
    // The pointer has no release event of its own for handlers: a held press ends in Update.
    void Update() override;

    void OnClick();
    void OnPointerDown();
    void OnPointerUp();
    void OnPointerDown(const engine::PointerEventData&) override { OnPointerDown(); }

    static std::string ArenaName(int order) { return "Arena " + std::to_string(order); }

private:
    void TakeControllers();

    orbit::PopupController* _popupController = nullptr;
    orbit::RankController* _rankController = nullptr;
    orbit::UserController* _userController = nullptr;
    orbit::AudioController* _audioController = nullptr;
    engine::TweenPtr _scaleTweener;
    bool _held = false;
};

}  // namespace orbit
