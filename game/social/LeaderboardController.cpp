/*
 * Fetches leaderboard places from the backend and puts them into two tables, the global board and
 * the country board, which the list panels read. The main page goes into both tables and raises
 * the availability flag; a later window goes into one of them. Answers arrive in callbacks, so
 * each holds a Ref and stops if the component is gone.
 */
#include "game/social/LeaderboardController.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "game/backend/NetworkController.h"
#include "game/core/ControllerManager.h"
#include "game/profile/UserController.h"

namespace orbit {

void LeaderboardController::Start() {
    TakeControllers();
}

void LeaderboardController::TakeControllers() {
    // The flag is set only once the registry exists, so a call that comes too early changes
    // nothing and the next request tries again.
    if (_controllersTaken) return;
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _networkController = registry->NetworkController;
        _userController = registry->UserController;
        _controllersTaken = true;
    }
}

std::string LeaderboardController::MyUserId() const {
    return _userController ? _userController->GetUserId() : std::string();
}

Player LeaderboardController::MyRow() const {
    Player me;
    me.Id = MyUserId();
    me.IsMyPlayer = true;
    if (_userController) {
        me.Trophy = _userController->GetUserTrophy();
        me.Nickname = _userController->GetNickname();
        me.CountryCode = _userController->GetCountryCode();
    }
    return me;
}

void LeaderboardController::GetCurrentLeaderboard(const std::string& customCountry) {
    TakeControllers();
    if (!_networkController) {
        LogMissingController("NetworkController.GetMainPageRequest (no backend client)");
        return;
    }
    // The backend holds a trophy count only for a player it knows: an anonymous player's main
    // page says 0, which must not replace the count on the device.
    const bool underAccount = !MyUserId().empty();
    engine::Ref<LeaderboardController> self(this);
    _networkController->GetMainPageRequest(
        [self, customCountry, underAccount](const GetMainPageResponseDTO& answer) {
            LeaderboardController* me = self.Get();
            if (!me) return;
            if (!answer.success) {
                me->StartRoutine(me->RetryMainPage(customCountry));
                return;
            }
            // The count is stored before MyRow is called, so the rows merged below carry it.
            // underAccount was fixed when the request left, so signing in meanwhile does not let
            // an anonymous answer through.
            if (underAccount && me->_userController) me->_userController->SetUserTrophy(answer.myTrophy);
            me->_globalLeaderboarDictionary.Merge(answer.leaderboard, me->MyRow());
            me->_localLeaderboarDictionary.Merge(answer.countryLeaderboard, me->MyRow());
            me->_currentLeaderboardAvailable = true;
        },
        customCountry);
}

// Takes the country by value because the routine outlives the callback that started it. Another
// failure leads back here through GetCurrentLeaderboard, so the retries go on until an answer
// succeeds.
engine::Routine LeaderboardController::RetryMainPage(std::string customCountry) {
    co_await engine::Seconds(1);
    GetCurrentLeaderboard(customCountry);
}

void LeaderboardController::GetMoreGlobalLeaderboard(std::int32_t first, std::int32_t last) {
    GetMoreLeaderboard(true, first, last);
}

void LeaderboardController::GetMoreLocalLeaderboard(std::int32_t first, std::int32_t last) {
    GetMoreLeaderboard(false, first, last);
}

void LeaderboardController::GetMoreLeaderboard(bool isGlobal, std::int32_t first, std::int32_t last) {
    if (_gettingMoreItem) return;
    TakeControllers();
    // Places -20 to 40 become 1 to 40, while -20 to 0 becomes 1 to 0 and sends nothing.
    first = std::max(first, 1);
    last = std::min(last, LeaderboardTable::kLastPlace);
    if (first > last) return;  // nothing on the board lies there
    if (!_networkController) {
        LogMissingController("NetworkController.GetLeaderboardRequest (no backend client)");
        return;
    }
    // Raised only after the early returns, since nothing but the answer lowers it again.
    _gettingMoreItem = true;
    engine::Ref<LeaderboardController> self(this);
    _networkController->GetLeaderboardRequest(
        isGlobal, first, last, [self, isGlobal, first, last](const GetLeaderboardResponseDTO& answer) {
            LeaderboardController* me = self.Get();
            if (!me) return;
            if (answer.success) {
                LeaderboardTable& table =
                    isGlobal ? me->_globalLeaderboarDictionary : me->_localLeaderboarDictionary;
                table.AddWindow(answer.leaderboard, first, last, me->MyUserId());
            }
            // Lowered after a failure too, or no further window could be requested on either
            // board.
            me->_gettingMoreItem = false;
        });
}

void LeaderboardController::ClearLeaderboard() {
    _currentLeaderboardAvailable = false;
    _globalLeaderboarDictionary.Clear();
    _localLeaderboarDictionary.Clear();
}

}  // namespace orbit
