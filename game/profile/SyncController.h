#pragma once
// The queue of match results waiting for upload, kept on the device beside its salted hash, and
// the upload that reports them to the backend (no flow of the game starts it yet).
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "game/profile/MatchResultSaveDTO.h"

namespace orbit {

class UserController;
class NetworkController;
class AnalyticsController;
class LeaderboardController;

class SyncController : public engine::Component {
public:
    // Takes the controllers it needs from the registry and loads the stored queue. A missing,
    // tampered or unreadable queue starts empty.
    void Init();
    // Appends one result and stores the whole queue (no flush). `level` may be null: the
    // result then carries a level record of defaults.
    void SyncMatchResult(int myOrder, bool isVideoWatched, const std::string& record, const LevelDTO* level,
                         bool isCompleted, int time, int carId);
    // Sends every queued result; retried every second until the backend accepts.
    void SendMatchCompleteRequest();

    const MatchResultCollectionDTO& GetMatchResultCollection() const { return _matchResultCollection; }

private:
    void LoadCollection();
    void StoreCollection();
    engine::Routine RetryUpload();

    MatchResultCollectionDTO _matchResultCollection;
    bool _storageUsable = false;
    bool _uploading = false;
    orbit::UserController* _userController = nullptr;
    orbit::NetworkController* _networkController = nullptr;
    orbit::AnalyticsController* _analyticsController = nullptr;
    orbit::LeaderboardController* _leaderboardController = nullptr;
};

}  // namespace orbit
