/*
 * Holds results of played matches in a queue and reports them in batches, one upload at a time.
 * Each added result rewrites the whole stored queue, while an accepted upload cuts its share from
 * the front and stores what is left. Queue, stored copy and answer handler agree only because
 * additions go to the back. Init has to come first: until it has run, the storage flag is false
 * and the controllers are null, so results stay in memory and no upload starts.
 */
#include "game/profile/SyncController.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "game/backend/NetworkController.h"
#include "game/core/ClientSettings.h"
#include "game/core/ControllerManager.h"
#include "game/profile/AnalyticsController.h"
#include "game/profile/RecordStorage.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/UserController.h"
#include "game/social/LeaderboardController.h"

namespace orbit {

namespace {

// Only logs: `what` continues the sentence after the key name, and the queue itself was already
// emptied by LoadCollection.
void WarnEmptyQueue(const std::string& what) {
    engine::Log::Warning("Stored match results \"" + std::string(keys::kMatchResultCollection) + "\" " +
                         what + "; starting with an empty queue");
}

}  // namespace

void SyncController::Init() {
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _userController = registry->UserController;
        _networkController = registry->NetworkController;
        _analyticsController = registry->AnalyticsController;
        _leaderboardController = registry->LeaderboardController;
    }
    LoadCollection();
}

void SyncController::LoadCollection() {
    // Emptied before anything can fail, so every early return below leaves an empty queue instead
    // of one from an earlier load.
    _matchResultCollection = {};
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    // Without client settings the stored hash cannot be checked. The flag then turns
    // StoreCollection into a no-op, which keeps new results from overwriting a queue that was
    // never read.
    _storageUsable = store != nullptr && GetClientSettings() != nullptr;
    if (!store) {
        engine::Log::Error("SyncController: no device store; match results are kept in memory only");
        return;
    }
    using Form = StoredRecordText::Form;
    const StoredRecordText stored =
        ReadHashedRecordText(*store, keys::kMatchResultCollection, keys::kMatchResultCollectionHash);
    switch (stored.form) {
        case Form::Missing:
        case Form::HashMismatch:  // dropped silently; the next stored result replaces the text
            return;
        case Form::NoSettings:
            engine::Log::Error(
                "SyncController: " + ClientSettingsError() +
                "; match results are kept in memory only and the stored queue is left untouched");
            return;
        case Form::LegacyUnreadable:
            WarnEmptyQueue(std::string("has no hash and its legacy value ") + stored.legacyError);
            return;
        // Both forms go through the same parser and differ only in the warning. A matching hash
        // vouches for the text, not for its shape, so parsing can still fail after it.
        case Form::Legacy:
        case Form::Verified: {
            auto parsed = engine::json::FromJson<MatchResultCollectionDTO>(stored.text);
            if (!parsed) {
                WarnEmptyQueue(stored.form == Form::Legacy
                                   ? "has no hash and its legacy value is not a match result queue (" +
                                         parsed.error() + ")"
                                   : "matches its hash but is not a match result queue (" + parsed.error() +
                                         ")");
                return;
            }
            _matchResultCollection = std::move(parsed.value());
            return;
        }
    }
}

// Text and hash are written through one helper, so that the next load finds a pair that matches.
// When storage is unusable the call does nothing and reports nothing.
void SyncController::StoreCollection() {
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    if (!_storageUsable || !store) return;
    WriteHashedRecordText(*store, keys::kMatchResultCollection, keys::kMatchResultCollectionHash,
                          engine::json::ToJson(_matchResultCollection));
}

// The level is copied into the result, so the caller's pointer need not outlive the call. Queuing
// does not start an upload.
void SyncController::SyncMatchResult(int myOrder, bool isVideoWatched, const std::string& record,
                                     const LevelDTO* level, bool isCompleted, int time, int carId) {
    MatchResultSaveDTO result;
    result.MyOrder = myOrder;
    result.IsVideoWatched = isVideoWatched;
    result.Record = record;
    if (level) result.Level = *level;
    result.IsCompleted = isCompleted;
    result.Time = time;
    result.CarId = carId;
    _matchResultCollection.MatchResults.push_back(std::move(result));
    StoreCollection();
}

void SyncController::SendMatchCompleteRequest() {
    if (_uploading) return;  // the upload in flight (or its retry) carries every queued result
    // Tested before the busy flag is raised; otherwise a missing controller would leave the flag
    // set and block every later call.
    if (!_networkController) {
        LogMissingController("NetworkController.MatchCompleteRequest");
        return;
    }
    // Raised before the request goes out, so that an answer arriving during the call finds it set
    // and can clear it for good.
    _uploading = true;
    std::vector<MatchResultDTO> results;
    results.reserve(_matchResultCollection.MatchResults.size());
    for (const auto& r : _matchResultCollection.MatchResults) results.push_back(r.ToWire());
    const std::size_t sent = results.size();

    if (_analyticsController)
        _analyticsController->SendMatchCompleteRequestStatusEvent(static_cast<std::int32_t>(sent));
    else
        LogMissingController("AnalyticsController.SendMatchCompleteRequestStatusEvent");
    // The upload changes trophies: the boards held so far no longer rank the player right.
    if (_leaderboardController) _leaderboardController->ClearLeaderboard();

    // The answer may arrive after this component is gone, so the handler goes through the
    // reference and stops when it yields null.
    engine::Ref<SyncController> self(this);
    _networkController->MatchCompleteRequest(results, [self, sent](const MatchCompleteResponseDTO& answer) {
        SyncController* me = self.Get();
        if (!me) return;
        // The busy flag stays up and the queue stays whole here; the retry builds its batch afresh
        // and so includes results added meanwhile.
        if (!answer.success) {
            engine::Log::Info("Fail Response: SyncMatchResult");
            me->StartRoutine(me->RetryUpload());
            return;
        }
        me->_uploading = false;
        // Only the results that were sent are done: any added while the request was on its
        // way stay queued for the next upload.
        auto& queue = me->_matchResultCollection.MatchResults;
        // With 3 sent and 2 added during the request, the queue holds 5 and the first 3 go. The
        // minimum keeps the erase in range if the queue has become shorter than the batch.
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(std::min(sent, queue.size())));
        if (engine::KeyValueStore* store = engine::DeviceStore::Get(); store && me->_storageUsable) {
            // An empty queue is stored as no keys at all. Both go together, as a text without its
            // hash would be taken for a legacy value.
            if (queue.empty()) {
                store->DeleteKey(keys::kMatchResultCollection);
                store->DeleteKey(keys::kMatchResultCollectionHash);
            } else {
                me->StoreCollection();
            }
        }
        if (me->_userController) {
            me->_userController->SetUserTrophy(answer.trophy);
            me->_userController->SetGold(answer.gold);
        }
    });
}

// The flag stays set during the wait, which holds off other callers, and must drop before the
// call, which would otherwise return at once. Each attempt also repeats the analytics event and
// the leaderboard clearing.
engine::Routine SyncController::RetryUpload() {
    co_await engine::Seconds(1);
    _uploading = false;
    SendMatchCompleteRequest();
}

}  // namespace orbit
