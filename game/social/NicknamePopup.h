#pragma once
// The nickname entry: the player types the name everyone else sees on the leaderboards. An
// empty entry closes it; a name the rule refuses shows why and stays open; a good one is set
// at once (and sent to the backend until it is accepted).
#include <functional>
#include <string>

#include "game/ui/Popup.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace orbit {

class AnalyticsController;
class PopupController;
class UserController;

class NicknamePopup : public Popup {
public:
    static constexpr const char* kTooShortWarning = "At least 3 character needed!";
    static constexpr const char* kInvalidWarning = "Invalid character!";

    std::function<void()> _onClose;  // set up on opening, run once the popup has closed

    // Set by the popup's template.
    engine::InputField* NicknameInputField = nullptr;
    engine::Text* WarningText = nullptr;

    // Its set-up when it opens, named in the popup list (game/scenes/PopupTemplates.cpp).
    void Init(std::function<void()> onClose) { _onClose = std::move(onClose); }

    void Start() override;
    bool WantsUpdate() const override { return false; }

    void OnDoneClicked();
    void OnCloseButtonClicked();

private:
    void ShowWarning(const char* text);
    void TakeControllers();

    bool _controllersTaken = false;
    PopupController* _popupController = nullptr;
    UserController* _userController = nullptr;
    AnalyticsController* _analyticsController = nullptr;
};

}  // namespace orbit
