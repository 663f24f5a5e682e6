/*
 * Builds the friends leaderboard in stages: friend ids from Facebook, their game records from the
 * backend, then the pictures one after another. The ids are kept, so a later call goes directly to
 * the backend. A generation number ties each pending answer to the state it was asked in;
 * ClearFriends raises it, and answers carrying an older number are ignored. The list entries are
 * shared with the picture routines, so a downloaded picture appears in the list without further
 * copying.
 */
#include "game/social/FriendsController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/backend/NetworkController.h"
#include "game/core/ControllerManager.h"
#include "game/social/FacebookController.h"
#include "game/social/ProfilePictures.h"

namespace orbit {

namespace {

// The ids of a "me/friends" answer: its "data" list of objects, each with a text "id". Empty
// text when the answer has that form, else why not.
std::string ReadFriendIds(const nlohmann::json& answer, std::vector<std::string>& ids) {
    // The ids are appended as they are read, so a bad third entry leaves two behind. The caller
    // therefore fills a local list and keeps it only when the returned text is empty.
    if (!answer.is_object() || !answer.contains("data")) return "the answer has no \"data\"";
    const auto& data = answer["data"];
    if (!data.is_array()) return "\"data\" is not a list";
    for (const auto& entry : data) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string() ||
            entry["id"].get<std::string>().empty())
            return "a friend's \"id\" is not a text";
        ids.push_back(entry["id"].get<std::string>());
    }
    return {};
}

}  // namespace

void FriendsController::Start() {
    TakeControllers();
}

void FriendsController::TakeControllers() {
    if (_networkController) return;
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _networkController = registry->NetworkController;
        _facebookController = registry->FacebookController;
    }
}

void FriendsController::InitFriends(std::function<void(bool)> callback) {
    TakeControllers();
    // Tests whether a list was received, not whether it has entries: a player with no friends has
    // an empty list and still skips Facebook. ClearFriends resets it, so the next call asks again.
    if (_fbIds) return RequestFriendsFromBackend(std::move(callback));
    engine::Log::Info("Getting facebook friends from facebook");
    if (!_facebookController) {
        LogMissingController("FacebookController.GetFacebookFriends");
        if (callback) callback(false);
        return;
    }
    engine::Ref<FriendsController> self(this);
    // Copied now and compared when the answer arrives. If this is 4 and a logout raises the member
    // to 5 meanwhile, the answer is dropped and the callback is not called.
    const std::uint64_t generation = _generation;
    _facebookController->GetFacebookFriends(
        [self, generation, callback](const platform::GraphResult& result) {
            FriendsController* me = self.Get();
            if (!me || me->_generation != generation) return;
            if (result.error) {
                engine::Log::Info("Getting facebook friends Error: " + result.rawText);
                if (callback) callback(false);
                return;
            }
            std::vector<std::string> ids;
            if (const std::string why = ReadFriendIds(result.dictionary, ids); !why.empty()) {
                // An answer of the wrong form counts as an error and changes nothing.
                engine::Log::Info("Getting facebook friends Error: " + why + ": " +
                                  result.rawText.substr(0, 200));
                if (callback) callback(false);
                return;
            }
            // Stored only once the whole answer has been read, so a malformed one leaves the next
            // call free to ask Facebook again.
            me->_fbIds = std::move(ids);
            me->RequestFriendsFromBackend(callback);
        });
}

void FriendsController::RequestFriendsFromBackend(std::function<void(bool)> callback) {
    engine::Log::Info("Getting facebook friends from backend");
    if (!_networkController) {
        LogMissingController("NetworkController.GetFriendsRequest");
        if (callback) callback(false);
        return;
    }
    engine::Ref<FriendsController> self(this);
    const std::uint64_t generation = _generation;
    _networkController->GetFriendsRequest(
        *_fbIds, [self, generation, callback](const protocol::GetFriendsResponseDTO& answer) {
            FriendsController* me = self.Get();
            if (!me || me->_generation != generation) return;
            if (!answer.success) {
                engine::Log::Info("Getting facebook friends from backend Error!!!");
                if (callback) callback(false);
                return;
            }
            for (const auto& row : answer.friends) {
                auto person = std::make_shared<Friend>();
                person->FacebookId = row.fbId;
                person->UserId = row.userId;
                person->Nickname = row.nickname;
                person->Trophy = row.trophy;
                me->FriendsList.push_back(std::move(person));
            }
            // Highest trophies first. The sort is stable, so friends with equal trophies keep the
            // order they had in the list.
            std::stable_sort(me->FriendsList.begin(), me->FriendsList.end(),
                             [](const auto& a, const auto& b) { return a->Trophy > b->Trophy; });
            // Set before the callback, so a caller reading the state from inside it finds the
            // sorted list marked as complete.
            me->_isInitCompleted = true;
            if (callback) callback(true);
            // The popup may have cleared the list from its callback (a logout); then nothing starts.
            if (me->_generation != generation) return;
            // An earlier cycle is stopped first, so that two never download side by side.
            me->StopRoutine(me->_pictureCycle);
            me->_pictureCycle = me->StartRoutine(me->PictureDownloadCycle(me->FriendsList));
        });
}

void FriendsController::ClearFriends() {
    // Raised so that requests already sent are recognised as out of date when they answer, since
    // they are not cancelled here.
    ++_generation;
    StopRoutine(_pictureCycle);
    FriendsList.clear();
    _isInitCompleted = false;
    _fbIds.reset();
}

// One friend at a time, in list order, so only one picture request of the cycle is in flight.
engine::Routine FriendsController::PictureDownloadCycle(std::vector<std::shared_ptr<Friend>> friends) {
    // The list was passed by value, so the routine walks its own copy and changes to FriendsList
    // cannot disturb the loop. The entries themselves are shared.
    for (const auto& person : friends) {
        if (person->ProfilePicture) continue;
        // Waits for this friend's routine to end, and that one ends only with a picture, so a
        // friend whose picture keeps failing holds up those after it.
        co_await StartRoutine(FriendPictureRoutine(person));
    }
}

engine::Routine FriendsController::FriendPictureRoutine(std::shared_ptr<Friend> person) {
    while (!person->ProfilePicture) {
        // Held on the heap and shared with the callback: an answer that arrives after this routine
        // has been stopped still writes to live memory. A fresh one is made for each attempt, so
        // an old answer is not read twice.
        auto answered = std::make_shared<std::optional<platform::GraphResult>>();
        if (_facebookController)
            _facebookController->GetProfilePictureUrl(
                person->FacebookId, [answered](const platform::GraphResult& result) { *answered = result; });
        else
            *answered = platform::GraphResult{};
        // Polled each frame: GCC 12 destroys a lambda made inside co_await twice (seen under the
        // address sanitizer), so no predicate is built here.
        while (!answered->has_value()) co_await engine::NextFrame();
        const platform::GraphResult& result = **answered;
        // An answer without an error may still lack a picture; both must be right before one is
        // made, otherwise the loop tries again.
        if (!result.error && result.picture) {
            person->ProfilePicture =
                MakeProfilePicture(gameObject()->engine(), person->FacebookId, *result.picture);
        } else {
            // Pauses a second between attempts, so a failure that returns at once does not cause a
            // new request every frame. The number of attempts has no limit.
            co_await engine::Seconds(1);
        }
    }
}

}  // namespace orbit
