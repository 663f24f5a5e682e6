/*
 * Runs the designer scene: checks the name and level fields, opens a level in the editor, and
 * moves levels between the device store and the backend. Start shows the menu or, when the static
 * EditorLevel is not 0, goes straight to that level. Upload gathers the levels found in the store
 * and sends them in one request. Download takes two steps: the answer is filtered into a pending
 * list, and the store is written once the designer confirms; cancelling or starting another
 * download empties the list.
 */
#include "game/editor/LevelDesignerSceneController.h"

#include <charconv>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "game/backend/NetworkController.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/core/SceneNames.h"
#include "game/editor/EditorUI.h"
#include "game/editor/LevelEditorController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/LevelLookup.h"
#include "game/profile/StoredKeys.h"
#include "protocol/EditorDTO.h"

namespace orbit {

namespace {

// The backend keeps designer names of up to 64 characters; a longer one could never upload.
constexpr int kMaxUsernameLength = 64;
// Turkish for "long user name (at most 64 characters)". The number is written into the text, so it
// has to change together with kMaxUsernameLength.
constexpr const char* kLongUsernameError = "Uzun kullanici adi (en fazla 64 karakter)";
// A level gives as many balls as its number: beyond this a test play would not fit in memory.
constexpr int kMaxLevel = 9999;

// Strips spaces and tabs, not line breaks, from both ends; " 12\t" gives "12", and text made of
// blanks alone gives an empty string.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Lets callers pass scene objects that were not configured; null is ignored.
void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

LevelDesignerSceneController::LevelInput LevelDesignerSceneController::ReadLevelField(
    const std::string& text) {
    LevelInput input;
    // An empty field gets the bare message; any other bad input also gets the allowed range.
    if (text.empty()) {
        input.error = kInvalidLevelError;
        return input;
    }
    const std::string digits = Trim(text);
    int value = 0;
    // Parsing stops at the first character that is not part of the number, so the end has to be
    // checked too: "12a" reads 12 but leaves "a" and is refused. " 12 " passes as 12, while "+5",
    // 0, 10000 and numbers too big for an int are refused.
    const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || rest != digits.data() + digits.size() || value < 1 ||
        value > kMaxLevel) {
        input.error = std::string(kInvalidLevelError) + " (1-" + std::to_string(kMaxLevel) + ")";
        return input;
    }
    input.ok = true;
    input.level = value;
    return input;
}

// Serves as a retry as well: Start, upload and download call it again while the client is still
// null.
void LevelDesignerSceneController::Awake() {
    if (ControllerManager* registry = ControllerManager::Instance())
        _networkController = registry->NetworkController;
}

void LevelDesignerSceneController::Start() {
    if (!_networkController) Awake();
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    if (store && store->HasKey(keys::kLevelEditorUsername)) {
        _userName = store->GetString(keys::kLevelEditorUsername);
        if (UsernameInputField) UsernameInputField->SetTextWithoutNotify(_userName);
    }
    // Marks and panels begin hidden, whatever state the scene was set up with.
    for (engine::GameObject* mark : {UploadLoader, UploadSuccessImage, UploadFailImage, DownloadLoader,
                                     DownloadSuccessImage, DownloadFailImage, DownloadConfirmPanel})
        SetActive(mark, false);
    if (StatusText) StatusText->gameObject()->SetActive(false);
    // The value is static and so outlives the scene, which is how a level under test is found
    // again after the scene is loaded anew.
    if (EditorLevel == 0) {
        SetActive(MenuPanel, true);
        if (ErrorText) ErrorText->gameObject()->SetActive(false);
        return;
    }
    OpenLevel(EditorLevel);
}

// _userName must be set by now: the editor copies it in Init and uploads under that copy.
void LevelDesignerSceneController::OpenLevel(int level) {
    _level = level;
    if (EditorUI) EditorUI->Init(_level, _userName);
    if (LevelEditorController) LevelEditorController->Init(_level);
    SetActive(MenuPanel, false);
    if (ErrorText) ErrorText->gameObject()->SetActive(false);
}

void LevelDesignerSceneController::ShowError(const std::string& text) {
    if (!ErrorText) return;
    ErrorText->gameObject()->SetActive(true);
    ErrorText->text = text;
}

// Length is counted in code points, not bytes, so a three-letter name with accented letters
// passes. Blanks count and stay in the name, but a name of three spaces is refused by the Trim
// test. The field's text is written to `name` even when the answer is false.
bool LevelDesignerSceneController::ReadUsernameField(std::string& name) {
    name = UsernameInputField ? UsernameInputField->text() : "";
    const int length = engine::InputField::CodePointCount(name);
    if (length <= 2 || Trim(name).empty()) {
        ShowError(kShortUsernameError);
        return false;
    }
    if (length > kMaxUsernameLength) {
        ShowError(kLongUsernameError);
        return false;
    }
    return true;
}

void LevelDesignerSceneController::OnOpenLevelClicked() {
    std::string name;
    // Both fields are checked before anything is stored or opened; when both are bad, the name's
    // error is the one shown.
    if (!ReadUsernameField(name)) return;
    const LevelInput input = ReadLevelField(LevelInputField ? LevelInputField->text() : "");
    if (!input.ok) {
        ShowError(input.error);
        return;
    }
    _userName = name;
    // Start reads this key to fill the name field on the next visit.
    if (engine::KeyValueStore* store = engine::DeviceStore::Get()) {
        store->SetString(keys::kLevelEditorUsername, _userName);
        store->Save();
    }
    OpenLevel(input.level);
}

void LevelDesignerSceneController::OnCloseSceneClicked() {
    // Makes the next visit to this scene begin at the menu.
    EditorLevel = 0;
    // The menu and the developer page play the player's own level, not the last one tested.
    GamePlaySceneController::EditorLevel = 0;
    ControllerManager* registry = ControllerManager::Instance();
    if (registry && registry->SceneLoadingController)
        registry->SceneLoadingController->OpenScene(scenes::kMenuScene);
    else
        gameObject()->engine().LoadScene(scenes::kMenuScene);
}

void LevelDesignerSceneController::OnUploadAllLevelsClicked() {
    // The levels go under the name in the field: without a usable one the backend would refuse them.
    std::string name;
    if (!ReadUsernameField(name)) return;
    _userName = name;
    if (ErrorText) ErrorText->gameObject()->SetActive(false);
    SetActive(UploadLoader, true);
    SetActive(UploadSuccessImage, false);
    SetActive(UploadFailImage, false);
    std::vector<protocol::LevelEditorSaveDTO> entries;
    if (engine::KeyValueStore* store = engine::DeviceStore::Get())
        for (int level = kFirstUploadedLevel; level <= kLastUploadedLevel; ++level) {
            // The same key EditorUI::SaveLevel writes, so the upload sends what was last saved,
            // not unsaved changes in an open grid. Numbers with nothing stored are left out.
            const std::string key = LevelStoreKey(level);
            if (!store->HasKey(key)) continue;
            entries.push_back(protocol::LevelEditorSaveDTO::From(level, store->GetString(key)));
            engine::Log::Info("Level " + std::to_string(level) + " uploaded");
        }
    if (!_networkController) Awake();
    // No request means no callback to finish the job, so the loader is swapped for the fail mark
    // here.
    if (!_networkController) {
        engine::Log::Error("LevelDesignerSceneController: no backend client; nothing was uploaded");
        SetActive(UploadLoader, false);
        SetActive(UploadFailImage, true);
        return;
    }
    engine::Ref<LevelDesignerSceneController> self(this);
    _networkController->SaveEditorLevelRequest(_userName, entries, [self](bool success) {
        if (!self) return;  // the designer left the scene before the answer came
        SetActive(self->UploadLoader, false);
        SetActive(success ? self->UploadSuccessImage : self->UploadFailImage, true);
    });
}

void LevelDesignerSceneController::ShowStatus(const std::string& text) {
    engine::Log::Info(text);
    if (!StatusText) return;
    StatusText->gameObject()->SetActive(true);
    StatusText->text = text;
}

void LevelDesignerSceneController::OnDownloadAllLevelsClicked() {
    std::string name;
    if (!ReadUsernameField(name)) return;
    _userName = name;
    if (ErrorText) ErrorText->gameObject()->SetActive(false);
    // Drops levels from an earlier download that were neither confirmed nor cancelled.
    _pendingDownload.clear();
    SetActive(DownloadConfirmPanel, false);
    SetActive(DownloadLoader, true);
    SetActive(DownloadSuccessImage, false);
    SetActive(DownloadFailImage, false);
    if (!_networkController) Awake();
    if (!_networkController) {
        // Takes the path of a failed request, which hides the loader and shows the failure.
        OnDownloadAnswer(false, {});
        return;
    }
    engine::Ref<LevelDesignerSceneController> self(this);
    _networkController->GetEditorLevelRequest(
        _userName, [self](const protocol::GetEditorLevelResponseDTO& answer) {
            // If the scene is gone by the time the answer arrives, the answer is dropped and
            // nothing is stored.
            if (self) self->OnDownloadAnswer(answer.success, answer.levelArray);
        });
}

// Sorts the answer into levels that can be stored and reasons for those that cannot, then asks for
// confirmation. Nothing is written to the store here.
void LevelDesignerSceneController::OnDownloadAnswer(
    bool success, const std::vector<protocol::LevelEditorSaveDTO>& entries) {
    SetActive(DownloadLoader, false);
    if (!success) {
        SetActive(DownloadFailImage, true);
        ShowStatus("Download failed: the backend did not answer");
        return;
    }
    // Only entries that hold a level record can replace anything stored.
    std::vector<std::string> skipped;
    for (const protocol::LevelEditorSaveDTO& entry : entries) {
        const std::string label = "Level " + std::to_string(entry.level);
        if (entry.level < 1 || entry.level > kMaxLevel) {
            skipped.push_back(label + " skipped: not a level number");
            continue;
        }
        std::optional<std::string> json = entry.GetLevelJson();
        if (!json) {
            skipped.push_back(label + " skipped: its data is not Base64");
            continue;
        }
        // Parsed as a test and the result thrown away; the text is kept as it was received, not
        // written out again from the parsed record.
        if (!engine::json::FromJson<protocol::LevelDTO>(*json).ok()) {
            skipped.push_back(label + " skipped: not a level record");
            continue;
        }
        _pendingDownload.push_back({entry.level, std::move(*json)});
    }
    for (const std::string& line : skipped) engine::Log::Warning(line);
    // HasKey adds 0 or 1 for each level. With 5 levels pending and 2 of them already stored, the
    // question reads "Store 5 levels? 2 stored levels will be replaced."
    int replaced = 0;
    if (engine::KeyValueStore* store = engine::DeviceStore::Get())
        for (const DownloadedLevel& level : _pendingDownload)
            replaced += store->HasKey(LevelStoreKey(level.level));
    std::string summary = std::to_string(_pendingDownload.size()) + " levels downloaded";
    // Names the first reason to keep the line short; the full list went to the log above.
    if (!skipped.empty())
        summary += ", " + std::to_string(skipped.size()) + " skipped (" + skipped.front() + ")";
    ShowStatus(summary);
    // An answer without a single usable level ends as a failure even though the request succeeded,
    // as there is nothing to confirm.
    if (_pendingDownload.empty()) {
        SetActive(DownloadFailImage, true);
        return;
    }
    if (DownloadConfirmText)
        DownloadConfirmText->text = "Store " + std::to_string(_pendingDownload.size()) + " levels? " +
                                    std::to_string(replaced) + " stored levels will be replaced.";
    SetActive(DownloadConfirmPanel, true);
}

void LevelDesignerSceneController::OnDownloadConfirmClicked() {
    SetActive(DownloadConfirmPanel, false);
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    if (!store) {
        SetActive(DownloadFailImage, true);
        ShowStatus("Download not stored: no device store");
        return;
    }
    for (const DownloadedLevel& level : _pendingDownload)
        store->SetString(LevelStoreKey(level.level), level.json);
    // One save after all the levels are set; its result, not the writes above, decides between the
    // success and fail marks.
    const bool saved = store->Save();
    SetActive(saved ? DownloadSuccessImage : DownloadFailImage, true);
    ShowStatus(std::to_string(_pendingDownload.size()) +
               (saved ? " levels stored" : " levels not saved to disk"));
    // Cleared last, because the status line above still reads the count.
    _pendingDownload.clear();
}

void LevelDesignerSceneController::OnDownloadCancelClicked() {
    SetActive(DownloadConfirmPanel, false);
    // Nothing reached the store before confirmation, so dropping the list is enough to cancel.
    _pendingDownload.clear();
    ShowStatus("Download cancelled: nothing stored");
}

}  // namespace orbit
