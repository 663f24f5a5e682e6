#pragma once
// The global and the country leaderboard as this client has received them. The popup asks for
// the main page (the places around the player on both boards); the list panels ask for further
// windows of 100 places as the player scrolls, one request at a time across both boards.
//
// The player's own row is merged in from their live trophy count, so they always see themselves
// where they rank now; see LeaderboardTable for the merge.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/social/LeaderboardTable.h"

namespace orbit {

class NetworkController;
class UserController;

class LeaderboardController : public engine::Component {
public:
    static constexpr std::int32_t kWindowSize = 100;

    void Start() override;
    bool WantsUpdate() const override { return false; }

    // Asks for the main page and merges it; a failed answer is asked again every second. An
    // empty country sends none.
    void GetCurrentLeaderboard(const std::string& customCountry = "");
    // Ask for the places first..last; ignored while another window is on its way.
    void GetMoreGlobalLeaderboard(std::int32_t first, std::int32_t last);
    void GetMoreLocalLeaderboard(std::int32_t first, std::int32_t last);

    std::int32_t GetGlobalLeaderboardCount() const { return _globalLeaderboarDictionary.Count(); }
    std::int32_t GetLocalLeaderboardCount() const { return _localLeaderboarDictionary.Count(); }
    // The row at `order`; null when the place is not held.
    const Player* GetGlobalPlayer(std::int32_t order) const { return _globalLeaderboarDictionary.Get(order); }
    const Player* GetLocalPlayer(std::int32_t order) const { return _localLeaderboarDictionary.Get(order); }

    // Forgets both boards (the popup's close, the match upload). The player's places and a window
    // on its way are kept.
    void ClearLeaderboard();

    std::int32_t MinReceivedGlobalOrder() const { return _globalLeaderboarDictionary.MinOrder(); }
    std::int32_t MaxReceivedGlobalOrder() const { return _globalLeaderboarDictionary.MaxOrder(); }
    std::int32_t MyGlobalOrder() const { return _globalLeaderboarDictionary.MyOrder(); }
    std::int32_t MinReceivedLocalOrder() const { return _localLeaderboarDictionary.MinOrder(); }
    std::int32_t MaxReceivedLocalOrder() const { return _localLeaderboarDictionary.MaxOrder(); }
    std::int32_t MyLocalOrder() const { return _localLeaderboarDictionary.MyOrder(); }
    bool CurrentLeaderboardAvailable() const { return _currentLeaderboardAvailable; }
    bool IsGettingMoreItem() const { return _gettingMoreItem; }

protected:
    // The id the backend knows the player by; empty while the player has no account.
    virtual std::string MyUserId() const;

private:
    void TakeControllers();
    void GetMoreLeaderboard(bool isGlobal, std::int32_t first, std::int32_t last);
    Player MyRow() const;
    engine::Routine RetryMainPage(std::string customCountry);

    LeaderboardTable _globalLeaderboarDictionary;
    LeaderboardTable _localLeaderboarDictionary;
    bool _currentLeaderboardAvailable = false;
    bool _gettingMoreItem = false;
    bool _controllersTaken = false;

    NetworkController* _networkController = nullptr;
    UserController* _userController = nullptr;
};

}  // namespace orbit
