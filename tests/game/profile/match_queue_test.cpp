// The stored queue of match results: what a settlement adds, what a damaged or old stored
// queue turns into, and the upload with its retry.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "game/core/ControllerManager.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/SyncController.h"
#include "game/profile/UserController.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/game/HeadlessGame.h"

namespace {

using namespace orbit;
using namespace profile_tests;
using testing_support::HeadlessGame;
using testing_support::TempDir;

SyncController* Sync() {
    return ControllerManager::Instance()->SyncController;
}

// The stored form of the result that StartAndSettle adds. A null level is written as level 0,
// version 0 with no blocks. The tests compare this text directly, so the order of its members
// matters.
const std::string kSettled =
    R"({"MyOrder":4,"IsVideoWatched":false,"Record":"","Level":{"level":0,"version":0,"blocks":[]},)"
    R"("IsCompleted":false,"Time":0,"CarId":0})";

// One start of the device that settles `settlements` abandoned matches the way the start-up does.
void StartAndSettle(const std::string& dir, int settlements) {
    HeadlessGame game(dir);
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    for (int i = 0; i < settlements; ++i) Sync()->SyncMatchResult(4, false, "", nullptr, false, 0, 0);
    // The game is stopped before the function returns, so the caller can open the same directory
    // afterwards.
    game.Stop();
}

TEST(MatchQueue, SettledMatchesAreStoredInOrderWithTheirHash) {
    TempDir dir;
    // Two separate starts with one result each show that the second start loads the stored queue
    // and appends to it.
    StartAndSettle(dir.str(), 1);
    StartAndSettle(dir.str(), 1);
    auto store = OpenStore(dir.str());
    const std::string text = store->GetString(keys::kMatchResultCollection);
    EXPECT_EQ(text, "{\"MatchResults\":[" + kSettled + "," + kSettled + "]}");
    // The hash covers exactly the stored text, so any change to one without the other is detected
    // at the next load.
    EXPECT_EQ(store->GetString(keys::kMatchResultCollectionHash), StoredHash(text));

    // A result with a level and the other values is stored with all of them.
    HeadlessGame game(dir.str());
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    LevelDTO level;
    level.level = 12;
    level.version = 4;
    // The four numbers are stored as x, y, type and health, in that order.
    level.blocks.push_back({1, 2, 0, 30});
    Sync()->SyncMatchResult(1, true, "rec", &level, true, 95, 3);
    // Two results came from the earlier starts and one was just added.
    EXPECT_EQ(Sync()->GetMatchResultCollection().MatchResults.size(), 3u);
    // The expected text ends with the closing brackets of the list, which also proves that the new
    // result is last in the queue.
    EXPECT_NE(
        game.app()
            .store()
            ->GetString(keys::kMatchResultCollection)
            .find(
                R"({"MyOrder":1,"IsVideoWatched":true,"Record":"rec","Level":{"level":12,"version":4,)"
                R"("blocks":[{"x":1,"y":2,"type":0,"health":30}]},"IsCompleted":true,"Time":95,"CarId":3}]})"),
        std::string::npos);
}

TEST(MatchQueue, ADamagedStoredQueueStartsEmptyAndIsReplacedByTheNextResult) {
    TempDir dir;
    StartAndSettle(dir.str(), 2);
    EditStore(dir.str(), [](engine::KeyValueStore& s) {
        std::string text = s.GetString(keys::kMatchResultCollection);
        // In "MyOrder":4 the quoted name takes 9 characters and the colon one, so the digit is at
        // offset 10. Changing 4 to 3 keeps the JSON valid, and only the untouched hash gives the
        // edit away.
        text[text.find("\"MyOrder\":4") + 10] = '3';
        s.SetString(keys::kMatchResultCollection, text);
    });
    // Capturing starts before the game is built, so messages from loading the queue are included.
    engine::LogCapture log;
    HeadlessGame game(dir.str());
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    EXPECT_TRUE(Sync()->GetMatchResultCollection().MatchResults.empty());
    EXPECT_FALSE(log.Contains("Stored match results")) << "a mismatch is silent";
    Sync()->SyncMatchResult(4, false, "", nullptr, false, 0, 0);
    // Both earlier results are gone, although only the first was edited: the queue is dropped as a
    // whole.
    EXPECT_EQ(game.app().store()->GetString(keys::kMatchResultCollection),
              "{\"MatchResults\":[" + kSettled + "]}");
}

TEST(MatchQueue, AnOldEncipheredQueueIsReadAndTheNextResultStoresThePlainForm) {
    TempDir dir;
    // No hash is stored with it, and a missing hash is what makes the loader treat the value as
    // the old enciphered form.
    EditStore(dir.str(), [](engine::KeyValueStore& s) {
        s.SetString(keys::kMatchResultCollection, Fixture("match_results.cipher.txt"));
    });
    HeadlessGame game(dir.str());
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    ASSERT_EQ(Sync()->GetMatchResultCollection().MatchResults.size(), 1u);
    Sync()->SyncMatchResult(2, false, "", nullptr, true, 7, 0);
    const std::string text = game.app().store()->GetString(keys::kMatchResultCollection);
    // The result read from the old form comes first, now as plain text, followed by the new one.
    // The hash check after this shows that the queue is now in the current form.
    EXPECT_EQ(text.rfind("{\"MatchResults\":[" + kSettled + ",{\"MyOrder\":2,", 0), 0u) << text;
    EXPECT_EQ(game.app().store()->GetString(keys::kMatchResultCollectionHash), StoredHash(text));
}

TEST(MatchQueue, AnUnreadableOldQueueStartsEmptyWithAWarning) {
    // The first value fails at Base64. The second deciphers properly but to text that is not a
    // queue, and its expected warning stops at the bracket, before the details.
    struct Case {
        std::string stored;
        const char* warning;
    } cases[] = {
        {"***",
         "Stored match results \"match_result_collection\" has no hash and its legacy value is not Base64; "
         "starting with an empty queue"},
        {Fixture("not_a_record.cipher.txt"),
         "Stored match results \"match_result_collection\" has no hash and its legacy value is not a match "
         "result "
         "queue ("},
    };
    for (const auto& c : cases) {
        TempDir dir;
        EditStore(dir.str(),
                  [&](engine::KeyValueStore& s) { s.SetString(keys::kMatchResultCollection, c.stored); });
        engine::LogCapture log;
        HeadlessGame game(dir.str());
        ASSERT_TRUE(game.RunUntilScene("MenuScene"));
        EXPECT_TRUE(HasWarning(log, c.warning)) << c.stored;
        EXPECT_TRUE(Sync()->GetMatchResultCollection().MatchResults.empty());
    }
}

TEST(MatchQueue, TheUploadRetriesEverySecondAndKeepsWhatArrivedMeanwhile) {
    HeadlessGame game;
    FakeNetwork* network = InstallFakeNetwork();
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    Sync()->SyncMatchResult(4, false, "", nullptr, false, 0, 0);
    Sync()->SyncMatchResult(3, false, "", nullptr, false, 0, 0);

    engine::LogCapture log;
    // No answer has been queued in the fake, so this upload fails and a retry is scheduled.
    Sync()->SendMatchCompleteRequest();  // refused
    EXPECT_TRUE(log.Contains("Fail Response: SyncMatchResult"));
    Sync()->SendMatchCompleteRequest();  // the retry already on its way carries everything
    // Still a single batch of two: the second call sent nothing of its own.
    EXPECT_EQ(network->matchBatchSizes, (std::vector<std::size_t>{2}));
    Sync()->SyncMatchResult(2, false, "", nullptr, false, 0, 0);  // joins the retry
    MatchCompleteResponseDTO accepted;
    accepted.success = true;
    accepted.trophy = 480;
    accepted.gold = 35;
    network->matchAnswers = {accepted};
    // Holding the answer keeps the upload in flight, leaving room to add a result before it is
    // accepted.
    network->holdAnswers = true;
    game.Seconds(1.05);
    // The retry takes the queue as it is when it fires, so it sends three results, not the two of
    // the first attempt.
    EXPECT_EQ(network->matchBatchSizes, (std::vector<std::size_t>{2, 3}));
    Sync()->SyncMatchResult(1, false, "", nullptr, false, 0, 0);  // while the accepted upload is in flight
    network->Answer();

    // Four results were queued and three had been sent, so only the one with order 1 remains.
    // Clearing the whole queue on acceptance would lose it.
    ASSERT_EQ(Sync()->GetMatchResultCollection().MatchResults.size(), 1u) << "only what was sent is done";
    EXPECT_EQ(Sync()->GetMatchResultCollection().MatchResults[0].MyOrder, 1);
    EXPECT_TRUE(game.app().store()->HasKey(keys::kMatchResultCollection));
    // Trophies and gold are taken from the backend's response.
    EXPECT_EQ(ControllerManager::Instance()->UserController->GetUserTrophy(), 480);
    EXPECT_EQ(ControllerManager::Instance()->UserController->GetGold(), 35);

    // Answers now come during the call, so the checks can follow it without advancing time.
    network->holdAnswers = false;
    network->matchAnswers = {accepted};
    Sync()->SendMatchCompleteRequest();
    EXPECT_TRUE(Sync()->GetMatchResultCollection().MatchResults.empty());
    // An emptied queue removes both keys instead of storing an empty list, so no hash is left
    // behind without its text.
    EXPECT_FALSE(game.app().store()->HasKey(keys::kMatchResultCollection));
    EXPECT_FALSE(game.app().store()->HasKey(keys::kMatchResultCollectionHash));
}

}  // namespace
