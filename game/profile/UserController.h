#pragma once
// The player record: the one owner of the player's progress on the device, and the player's
// identity towards the backend and other players.
//
// Every setter writes the record to the store at once ("save", no flush); the session count,
// the Facebook flag, the consent flag and the account switch also flush it ("forced save").
// The two win-sequence counters change the record in memory only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/core/ProfilePicture.h"
#include "game/profile/User.h"

namespace platform {
class CredentialStore;
}

namespace orbit {

class NetworkController;
class CountryFlagController;
class ConfigController;
class TimeController;
class AnalyticsController;

class UserController : public engine::Component {
public:
    // Takes the controllers it needs from the registry, loads the record, then invokes
    // callback before returning. The record is usable afterwards in every case: a missing,
    // tampered or unreadable stored record gives a new one.
    void InitUser(std::function<void()> callback);

    std::int32_t GetUserLevel() const { return _currentUser.Level; }
    void SetUserLevel(std::int32_t level);
    std::int32_t GetUserTrophy() const { return _currentUser.Trophy; }
    void SetUserTrophy(std::int32_t trophy);
    std::int32_t GetGold() const { return _currentUser.Gold; }
    void SetGold(std::int32_t gold);
    bool IsUserInGame() const { return _currentUser.InGame; }
    void SetUserInGame(bool inGame);
    std::int32_t GetSessionCount() const { return _currentUser.SessionCount; }
    void IncreaseSessionCount();
    std::int32_t GetUserWinSequenceCount() const { return _currentUser.WinSequence; }
    void IncreaseUserWinSequence();
    void ResetUserWinSequence() { _currentUser.WinSequence = 0; }
    std::int32_t GetRegisterTimestamp() const { return _currentUser.RegisterTimestamp; }
    bool GetIsFbLoggedIn() const { return _currentUser.IsFbLoggedIn; }
    void SetIsFbLoggedIn(bool isLoggedIn);
    bool GetIsGdprAccepted() const { return _currentUser.IsGdprAccepted; }
    void SetIsGdprAccepted();
    std::int32_t GetOneVsOneAbStatus() const { return _currentUser.OneVsOneAbStatus; }

    // Identity. This game never signs in to the identity service, so the user id that enters
    // request signatures is empty and there is no session token.
    std::string GetUserId() const { return {}; }
    std::string Token;
    // The nickname being set while a change is in progress, else the record's.
    std::string GetNickname() const;
    // Sends the new nickname and retries every second until the backend accepts it; the record
    // takes it on acceptance (and stores it with its next save).
    void SetNickname(const std::string& nickname);
    bool IsSetNicknameProcessing() const { return _isSetNicknameProcessing; }
    // The record's country code in lower case, or "unknown".
    std::string GetCountryCode() const;
    // The switch to the backend account found through Facebook: a new record with that
    // account, keeping the session count, registration time, win sequence and consent.
    void ResetUserForFacebookLogin(const std::string& userId, const std::string& password);

    const User& GetCurrentUser() const { return _currentUser; }

    // The player's own Facebook profile picture, in memory only; none until downloaded.
    ProfilePictureRef ProfilePicture;

private:
    void LoadCurrentUser();
    void SaveCurrentUser(bool forceSave);
    void StartNewUser();
    engine::Routine RetrySetNickname(std::string nickname);

    User _currentUser;
    bool _storageUsable = false;  // false: the stored record is never overwritten
    std::shared_ptr<platform::CredentialStore> _credentials;
    std::string _passwordInCredentials;  // what the protected storage holds, to skip rewrites

    bool _isSetNicknameProcessing = false;
    std::string _processingNickname;

    orbit::NetworkController* _networkController = nullptr;
    orbit::CountryFlagController* _countryFlagController = nullptr;
    orbit::ConfigController* _configController = nullptr;
    orbit::TimeController* _timeController = nullptr;
    orbit::AnalyticsController* _analyticsController = nullptr;
};

}  // namespace orbit
