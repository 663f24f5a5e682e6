#pragma once
// The designer scene's driver: the open-level menu (designer name and level number), opening a
// level in the editor, the upload of every stored level, and coming back from a test play with
// the level under test open.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace protocol {
struct LevelEditorSaveDTO;
}

namespace orbit {

class EditorUI;
class LevelEditorController;
class NetworkController;

class LevelDesignerSceneController : public engine::Component {
public:
    // The level to reopen when the scene starts (set by a test play's pause); 0 = the menu.
    static inline int EditorLevel = 0;
    static constexpr int kFirstUploadedLevel = 1;
    static constexpr int kLastUploadedLevel = 250;
    static constexpr int kMinUsernameLength = 3;
    static constexpr const char* kShortUsernameError = "Kisa kullanici adi";
    static constexpr const char* kInvalidLevelError = "Gecersiz Level";

    // Scene configuration.
    orbit::LevelEditorController* LevelEditorController = nullptr;
    engine::InputField* UsernameInputField = nullptr;
    engine::InputField* LevelInputField = nullptr;
    engine::Text* ErrorText = nullptr;
    engine::GameObject* MenuPanel = nullptr;
    orbit::EditorUI* EditorUI = nullptr;
    engine::GameObject* UploadLoader = nullptr;
    engine::GameObject* UploadSuccessImage = nullptr;
    engine::GameObject* UploadFailImage = nullptr;
    engine::Button* DownloadLevelsButton = nullptr;
    // Download all (beyond the classic editor, whose button did nothing): its marks, the
    // confirmation before stored levels are replaced, and the line that reports the outcome.
    engine::GameObject* DownloadLoader = nullptr;
    engine::GameObject* DownloadSuccessImage = nullptr;
    engine::GameObject* DownloadFailImage = nullptr;
    engine::GameObject* DownloadConfirmPanel = nullptr;
    engine::Text* DownloadConfirmText = nullptr;
    engine::Text* StatusText = nullptr;

    void Awake() override;
    void Start() override;
    bool WantsUpdate() const override { return false; }

    void OnOpenLevelClicked();
    void OnCloseSceneClicked();
    void OnUploadAllLevelsClicked();
    void OnDownloadAllLevelsClicked();
    void OnDownloadConfirmClicked();
    void OnDownloadCancelClicked();

    // The level field read as a level number, or the reason it is not one.
    struct LevelInput {
        bool ok = false;
        int level = 0;
        std::string error;
    };
    static LevelInput ReadLevelField(const std::string& text);

    const std::string& userName() const { return _userName; }
    int level() const { return _level; }

    // A downloaded level that can be stored: its number and record text.
    struct DownloadedLevel {
        int level = 0;
        std::string json;
    };
    const std::vector<DownloadedLevel>& pendingDownload() const { return _pendingDownload; }

private:
    void OnDownloadAnswer(bool success, const std::vector<protocol::LevelEditorSaveDTO>& entries);
    void ShowStatus(const std::string& text);
    void ShowError(const std::string& text);
    // The name field when it holds a usable designer name; otherwise shows why and answers false.
    bool ReadUsernameField(std::string& name);
    void OpenLevel(int level);

    NetworkController* _networkController = nullptr;
    std::string _userName;
    int _level = 0;
    std::vector<DownloadedLevel> _pendingDownload;
};

}  // namespace orbit
