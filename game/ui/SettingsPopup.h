#pragma once
// The settings: sound on or off, a mail to support, feedback through the suggestion form, the
// consent pages, a reset of all progress (every stored key goes and the game ends), and for
// designers the level editor and the developer page.
#include <functional>
#include <string>

#include "game/ui/Popup.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace orbit {

class AnalyticsController;
class AudioController;
class FacebookController;
class NetworkController;
class PopupController;
class SceneLoadingController;
class SettingsController;
class UserController;

class SettingsPopup : public Popup {
public:
    // The names the analytics click event carries.
    static constexpr const char* kAudioClick = "audio";
    static constexpr const char* kSupportClick = "support";

    // Set by the template.
    engine::Image* MuteImage = nullptr;
    std::string MuteSprite = "icon-sound-off";
    std::string UnMuteSprite = "icon-sound-on";
    engine::Text* MuteGlyph = nullptr;  // the drawn icon on MuteImage (the game ships no pictures)
    engine::CanvasGroup* CanvasGroup = nullptr;
    engine::GameObject* LevelEditorButton = nullptr;
    // Sets the designer scene's level number to 0 so the editor opens on its open-level menu;
    // wired by the template, since the designer lives in a folder the popups do not include.
    std::function<void()> ResetDesignerLevel;

    void Start() override;

    // Bound to the buttons by the popup's template.
    void OnAudioClicked();
    void OnSupportClicked();
    void OnResetButtonClicked();
    void OnLevelEditorButtonClicked();
    void OnDevPanelButtonClicked();
    void OnFeedbackButtonClicked();
    void OnCloseButtonClicked();

private:
    void TakeControllers();
    void RefreshMuteIcon();

    SettingsController* _settingsController = nullptr;
    AnalyticsController* _analyticsController = nullptr;
    AudioController* _audioController = nullptr;
    PopupController* _popupController = nullptr;
    UserController* _userController = nullptr;
    FacebookController* _facebookController = nullptr;
    NetworkController* _networkController = nullptr;
    SceneLoadingController* _sceneLoadingController = nullptr;
};

}  // namespace orbit
