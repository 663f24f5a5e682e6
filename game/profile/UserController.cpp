/*
 * Keeps the player record in memory and mirrors it to the device store, with the password split
 * off into the credential store. Loading sorts the stored text by form and falls back to a fresh
 * record when it cannot be used; changes then go out through one save routine that writes the
 * whole record. InitUser must run before changes are meant to last, since it sets the storage flag
 * that saving checks. A nickname change runs beside this as a pending value that is resent until
 * accepted.
 */
#include "game/profile/UserController.h"

#include <limits>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "game/backend/NetworkController.h"
#include "game/core/ClientSettings.h"
#include "game/core/ControllerManager.h"
#include "game/core/PlatformServices.h"
#include "game/profile/RecordStorage.h"
#include "game/profile/StoredKeys.h"

namespace orbit {

namespace {

// Stops at the top of the range, because signed overflow is undefined in C++: 41 becomes 42, while
// 2147483647 stays as it is.
std::int32_t PlusOne(std::int32_t value) {
    return value == std::numeric_limits<std::int32_t>::max() ? value : value + 1;
}

void WarnNewRecord(const std::string& what) {
    engine::Log::Warning("Stored player record \"" + std::string(keys::kCurrentUser) + "\" " + what +
                         "; starting with a new record");
}

}  // namespace

void UserController::InitUser(std::function<void()> callback) {
    // Without a registry the controller pointers keep their values and the record is still loaded.
    // SetNickname looks its controller up again when needed.
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _networkController = registry->NetworkController;
        _countryFlagController = registry->CountryFlagController;
        _configController = registry->ConfigController;
        _timeController = registry->TimeController;
        _analyticsController = registry->AnalyticsController;
    }
    LoadCurrentUser();
    if (callback) callback();
}

// Changes memory only; the stored text stays until the next save. In LoadCurrentUser the paths
// that come here return before the password is filled in, so the new record's password is empty.
void UserController::StartNewUser() {
    _currentUser = User();
}

void UserController::LoadCurrentUser() {
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    _credentials = PlatformServices::Current().credentials;
    // Settings are needed to check the hash, so without them saving is switched off as well; a
    // record that could not be verified is then not replaced by a new one.
    _storageUsable = store != nullptr && GetClientSettings() != nullptr;
    // Read once: every save then replaces it only when the password has changed.
    _passwordInCredentials =
        _credentials ? _credentials->Get(keys::kCurrentUserPasswordCredential) : std::string();
    if (!store) {
        engine::Log::Error("UserController: no device store; the player record is kept in memory only");
        StartNewUser();
        return;
    }
    // Asked ahead of the read so that a first start gets its own log line; the Missing case below
    // ends the same way.
    if (!store->HasKey(keys::kCurrentUser)) {
        engine::Log::Info("There is no user in local data.");
        StartNewUser();
        return;
    }
    engine::Log::Info("Getting CurrentUser from local data.");

    using Form = StoredRecordText::Form;
    const StoredRecordText stored = ReadHashedRecordText(*store, keys::kCurrentUser, keys::kCurrentUserHash);
    switch (stored.form) {
        case Form::Missing:
            StartNewUser();
            return;
        case Form::NoSettings:
            engine::Log::Error(
                "UserController: " + ClientSettingsError() +
                "; the player record is kept in memory only and the stored one is left untouched");
            StartNewUser();
            return;
        case Form::HashMismatch:
            // A changed or damaged record: a new one, silently; the next save replaces the text.
            StartNewUser();
            return;
        case Form::LegacyUnreadable:
            WarnNewRecord(std::string("has no hash and its legacy value ") + stored.legacyError);
            StartNewUser();
            return;
        // Legacy text is parsed just like verified text, and the form only selects the warning.
        // The next save writes the record together with a hash.
        case Form::Legacy:
        case Form::Verified: {
            auto parsed = engine::json::FromJson<User>(stored.text);
            if (!parsed) {
                WarnNewRecord(stored.form == Form::Legacy
                                  ? "has no hash and its legacy value is not a player record (" +
                                        parsed.error() + ")"
                                  : "matches its hash but is not a player record (" + parsed.error() + ")");
                StartNewUser();
                return;
            }
            // Leaves the switch instead of returning, as a parsed record is the one case that goes
            // on to the password step.
            _currentUser = std::move(parsed.value());
            break;
        }
    }
    // The stored text carries the password empty; its value lives in the protected storage.
    // Records of earlier releases carry it in the text: it is used as it is, and the next save
    // moves it into the protected storage.
    if (_currentUser.Password.empty()) _currentUser.Password = _passwordInCredentials;
}

// Writes the whole record, so fields changed in memory only, such as the win sequence, are stored
// along with whichever field caused the save.
void UserController::SaveCurrentUser(bool forceSave) {
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    if (!_storageUsable || !store) return;
    // The password goes to the credential store before the text is replaced. For a record that
    // still carries it in the text, the reverse order could lose it if the game stopped in
    // between. Without a credential store it is not persisted, since the text below leaves it out.
    if (_credentials && _currentUser.Password != _passwordInCredentials) {
        _credentials->Put(keys::kCurrentUserPasswordCredential, _currentUser.Password);
        _passwordInCredentials = _currentUser.Password;
    }
    // The password is taken out while the record is serialised and put back afterwards, so the
    // running game keeps it. The explicit clear is needed because a moved-from string has an
    // unspecified value.
    std::string password = std::move(_currentUser.Password);
    _currentUser.Password.clear();
    const std::string text = engine::json::ToJson(_currentUser);
    _currentUser.Password = std::move(password);
    WriteHashedRecordText(*store, keys::kCurrentUser, keys::kCurrentUserHash, text);
    if (forceSave) store->Save();
}

void UserController::SetUserLevel(std::int32_t level) {
    _currentUser.Level = level;
    SaveCurrentUser(false);
}

// Replaces the total instead of adding to it, as SetGold does; SyncController passes in the
// figures from the backend's answer.
void UserController::SetUserTrophy(std::int32_t trophy) {
    _currentUser.Trophy = trophy;
    SaveCurrentUser(false);
}

void UserController::SetGold(std::int32_t gold) {
    _currentUser.Gold = gold;
    SaveCurrentUser(false);
}

void UserController::SetUserInGame(bool inGame) {
    _currentUser.InGame = inGame;
    SaveCurrentUser(false);
}

void UserController::IncreaseSessionCount() {
    _currentUser.SessionCount = PlusOne(_currentUser.SessionCount);
    SaveCurrentUser(true);
}

void UserController::IncreaseUserWinSequence() {
    _currentUser.WinSequence = PlusOne(_currentUser.WinSequence);
}

void UserController::SetIsFbLoggedIn(bool isLoggedIn) {
    _currentUser.IsFbLoggedIn = isLoggedIn;
    SaveCurrentUser(true);
}

void UserController::SetIsGdprAccepted() {
    _currentUser.IsGdprAccepted = true;
    SaveCurrentUser(true);
}

std::string UserController::GetNickname() const {
    return _isSetNicknameProcessing ? _processingNickname : _currentUser.NickName;
}

// The pending name is recorded before anything is sent, because answers and retries are matched
// against it. If "Ann" is followed by "Bob" before an answer, the one for "Ann" no longer matches
// and is dropped, while "Bob" carries on.
void UserController::SetNickname(const std::string& nickname) {
    _isSetNicknameProcessing = true;
    _processingNickname = nickname;
    // Looked up again on each attempt, so a call made before InitUser, or before the registry
    // holds the controller, can succeed on a later retry.
    if (!_networkController) {
        if (ControllerManager* registry = ControllerManager::Instance())
            _networkController = registry->NetworkController;
    }
    if (!_networkController) {
        LogMissingController("NetworkController.SetNicknameRequest");
        StartRoutine(RetrySetNickname(nickname));
        return;
    }
    engine::Ref<UserController> self(this);
    // The name is captured by value, since the caller's string may be gone when the answer
    // arrives.
    _networkController->SetNicknameRequest(nickname, [self, nickname](const SetNicknameResponseDTO& answer) {
        UserController* me = self.Get();
        // Only the answer for the nickname in progress counts: an answer for one that a newer
        // change replaced neither applies it nor starts another round.
        if (!me || !me->_isSetNicknameProcessing || me->_processingNickname != nickname) return;
        if (answer.success) {
            me->_isSetNicknameProcessing = false;
            me->_currentUser.NickName = nickname;
        } else {
            me->StartRoutine(me->RetrySetNickname(nickname));
        }
    });
}

// Takes the name by value so that the coroutine owns it across the wait; a reference could dangle.
// The check afterwards ends this chain if the name was accepted or replaced in the meantime.
engine::Routine UserController::RetrySetNickname(std::string nickname) {
    co_await engine::Seconds(1);
    if (_isSetNicknameProcessing && _processingNickname == nickname) SetNickname(nickname);
}

std::string UserController::GetCountryCode() const {
    if (_currentUser.Country.empty()) return "unknown";
    std::string code = _currentUser.Country;
    // Only ASCII letters are changed, independent of the locale: "DE" gives "de", and other
    // characters pass through.
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return code;
}

// Builds the new record aside and carries over only the listed fields; the rest take their
// defaults. A player at level 12 with 30 sessions ends up at level 1 with 30 sessions. The forced
// save also moves the new password into the credential store.
void UserController::ResetUserForFacebookLogin(const std::string& userId, const std::string& password) {
    const User old = _currentUser;
    User fresh;
    fresh.UserId = userId;
    fresh.Password = password;
    fresh.IsPasswordNew = true;
    fresh.IsFbLoggedIn = true;
    fresh.SessionCount = old.SessionCount;
    fresh.RegisterTimestamp = old.RegisterTimestamp;
    fresh.WinSequence = old.WinSequence;
    fresh.IsGdprAccepted = old.IsGdprAccepted;
    _currentUser = std::move(fresh);
    SaveCurrentUser(true);
}

}  // namespace orbit
