// The whole start-up against the real controllers: the abandoned-match settlement that runs the
// ready routine twice, and the first-start tutorial rule.
#include <gtest/gtest.h>

#include "game/app/StarterSceneController.h"
#include "game/core/ControllerManager.h"
#include "game/gameplay/TutorialController.h"
#include "game/profile/ConfigController.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/SyncController.h"
#include "game/profile/UserController.h"
#include "game/social/MatchMakingController.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/game/HeadlessGame.h"

namespace {

using namespace orbit;
using namespace profile_tests;
using testing_support::HeadlessGame;
using testing_support::TempDir;

// Starts whole headless games on a chosen data directory, runs them up to the menu and checks what
// the start did to the user record, the queue of match results and the tutorial key.
// StartUntilMenu does the running and returns a snapshot taken at the moment the menu opens. Tests
// of several starts reuse one directory, so each game finds what the one before it stored.
UserController* Users() {
    return ControllerManager::Instance()->UserController;
}

// What the game held at the moment the menu opened.
struct AtMenu {
    bool opened = false;
    User user;
    std::size_t queued = 0;
    std::string storedRecord;
    // The last count read while the starter scene was active, taken before each frame runs.
    int readyPasses = 0;
    std::vector<std::string> retentionLines;
};

// Runs up to 2000 frames and gives up after that, leaving opened false, so callers check it first.
// The snapshot is taken inside the scene callback, before later frames of the menu can change the
// data.
AtMenu StartUntilMenu(HeadlessGame& game, const std::shared_ptr<Journal>& journal = nullptr) {
    AtMenu at;
    auto* driver = game.engine().FindObjectOfType<StarterSceneController>();
    game.app().onSceneChanged = [&](const std::string& scene) {
        // Keeps the first arrival in the menu and ignores a later one.
        if (scene != "MenuScene" || at.opened) return;
        at.opened = true;
        at.user = Users()->GetCurrentUser();
        at.queued =
            ControllerManager::Instance()->SyncController->GetMatchResultCollection().MatchResults.size();
        at.storedRecord = game.app().store()->GetString(keys::kCurrentUser);
    };
    // The driver dies with the starter scene: count its passes while it lives.
    for (int i = 0; i < 2000 && !at.opened; ++i) {
        // The scene is tested before the driver is used, because the pointer is no longer valid
        // once its scene is gone.
        if (game.engine().activeScene() == "StarterScene" && driver) at.readyPasses = driver->readyPasses();
        game.app().Frame();
    }
    // The callback refers to the local variables of this function, so it must not outlive the
    // call.
    game.app().onSceneChanged = nullptr;
    if (journal)
        for (const auto& line : journal->lines)
            if (line.find("engine retention") == 0) at.retentionLines.push_back(line);
    return at;
}

TEST(StartupSequence, AnAbandonedMatchIsSettledAsALastPlaceBeforeTheMenuOpens) {
    // Trophies before and after. A last place costs 20 and the total stops at zero: 5 gives 0, 20
    // gives 0, and 21 gives 1.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0}, {5, 0}, {20, 0}, {21, 1}};
    for (auto [before, after] : cases) {
        TempDir dir;
        // A record left in the middle of a match: the in-game flag is true and the session count
        // is 3.
        StoreHashedRecord(dir.str(), RecordText("6", std::to_string(before), "true", "3"));
        auto journal = RecordAnalytics(dir.str());
        HeadlessGame game(dir.str());
        const AtMenu at = StartUntilMenu(game, journal);
        ASSERT_TRUE(at.opened) << before;
        EXPECT_EQ(at.readyPasses, 2) << before;
        EXPECT_EQ(at.user.Trophy, after) << before;
        EXPECT_FALSE(at.user.InGame) << before;
        EXPECT_EQ(at.user.SessionCount, 5) << "raised once per pass";
        EXPECT_EQ(at.retentionLines.size(), 2u) << "the analytics calls run in both passes";
        // The whole text is compared, so besides the trophies, the cleared flag and the count
        // raised from 3 to 5, the record has to be unchanged.
        EXPECT_EQ(at.storedRecord, RecordText("6", std::to_string(after), "false", "5")) << before;
        // ASSERT, because the first element is read next.
        ASSERT_EQ(at.queued, 1u) << before;
        const auto& result =
            ControllerManager::Instance()->SyncController->GetMatchResultCollection().MatchResults[0];
        // The settled match is entered as fourth and not completed, and its other fields hold
        // empty values because nothing of the match was kept.
        EXPECT_EQ(result.MyOrder, 4);
        EXPECT_FALSE(result.IsCompleted);
        EXPECT_EQ(result.Record, "");
        EXPECT_EQ(result.Level.level, 0);
        EXPECT_EQ(result.Time, 0);
        EXPECT_EQ(result.CarId, 0);
        EXPECT_FALSE(result.IsVideoWatched);
    }
}

TEST(StartupSequence, PlayingALevelAndLeavingIsSettledAtTheNextStartOnly) {
    TempDir dir;
    {
        HeadlessGame game(dir.str());
        ASSERT_TRUE(StartUntilMenu(game).opened);
        ControllerManager::Instance()->MatchMakingController->StartMatch(1);
        ASSERT_TRUE(game.RunUntilScene("GameplayScene"));
        // Stopped without finishing the match, so the stored record still says the user is in a
        // game; the next start finds it.
        game.Stop();  // the player leaves in the middle of the level
    }
    {
        HeadlessGame game(dir.str());
        const AtMenu at = StartUntilMenu(game);
        EXPECT_EQ(at.readyPasses, 2);
        EXPECT_EQ(at.queued, 1u);
        // One pass in the first start and two in this one make 3. The third start adds a single
        // pass, which gives 4.
        EXPECT_EQ(at.user.SessionCount, 3);
        game.Stop();
    }
    HeadlessGame game(dir.str());
    const AtMenu at = StartUntilMenu(game);
    EXPECT_EQ(at.readyPasses, 1) << "nothing to settle the second time";
    // Still the one result from the second start: it outlived the restart and was not queued
    // again.
    EXPECT_EQ(at.queued, 1u);
    EXPECT_EQ(at.user.SessionCount, 4);
}

// Two starts on one directory, so the rule is checked for a returning player as well as for a new
// one.
TEST(StartupSequence, WithoutTheConfigurationFlagTheTutorialKeyIsNeverWritten) {
    TempDir dir;
    for (int start = 0; start < 2; ++start) {
        HeadlessGame game(dir.str());
        ASSERT_FALSE(ControllerManager::Instance()->ConfigController->IsStartFromGameplay);
        ASSERT_TRUE(StartUntilMenu(game).opened);
        EXPECT_FALSE(game.app().store()->HasKey(keys::kFirstGameplayTutorialCompleted));
        // Counts as completed although no key exists. The check after it makes sure that asking
        // did not write the key.
        EXPECT_TRUE(ControllerManager::Instance()->TutorialController->IsFirstGameplayTutorialCompleted());
        EXPECT_FALSE(game.app().store()->HasKey(keys::kFirstGameplayTutorialCompleted));
        game.Stop();
    }
}

TEST(StartupSequence, WithTheFlagTheFirstStartOpensGameplayAndTheNextTheMenu) {
    TempDir dir;
    {
        HeadlessGame game(dir.str());
        // Set after the game is built but before its first frame, and again for each new game,
        // because the flag starts out false.
        ControllerManager::Instance()->ConfigController->IsStartFromGameplay = true;
        ASSERT_TRUE(game.RunUntilScene("GameplayScene"));
        // The menu is missing from the history: the first start goes straight into the level.
        EXPECT_EQ(game.app().sceneHistory(), (std::vector<std::string>{"StarterScene", "GameplayScene"}));
        EXPECT_EQ(game.app().store()->GetInt(keys::kFirstGameplayTutorialCompleted), 1);
        EXPECT_TRUE(Users()->IsUserInGame()) << "the tutorial level is a started match";
        game.Stop();
    }
    {
        HeadlessGame game(dir.str());
        ControllerManager::Instance()->ConfigController->IsStartFromGameplay = true;
        const AtMenu at = StartUntilMenu(game);
        EXPECT_TRUE(at.opened);
        // The second pass settles the tutorial level like any other abandoned match.
        EXPECT_EQ(at.readyPasses, 2) << "the tutorial level was left unfinished";
        game.Stop();
    }
    // The key alone also keeps a first session in the menu.
    TempDir fresh;
    // Written before the game opens the store. The directory is new, so no unfinished match plays
    // a part and the key alone decides.
    EditStore(fresh.str(),
              [](engine::KeyValueStore& s) { s.SetInt(keys::kFirstGameplayTutorialCompleted, 1); });
    HeadlessGame game(fresh.str());
    ControllerManager::Instance()->ConfigController->IsStartFromGameplay = true;
    EXPECT_TRUE(StartUntilMenu(game).opened);
}

}  // namespace
