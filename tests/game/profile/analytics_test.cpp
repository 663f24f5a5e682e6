// Analytics events: which sinks each event reaches, in which order, with which parameters.
#include <gtest/gtest.h>

#include "game/core/ControllerManager.h"
#include "game/profile/AnalyticsController.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/UserController.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/game/HeadlessGame.h"

namespace {

using namespace orbit;
using namespace profile_tests;
using testing_support::HeadlessGame;
using testing_support::TempDir;
using Lines = std::vector<std::string>;

// The controller is looked up on each call, not cached, because every test here builds its own
// game and a kept pointer could belong to an earlier one.
AnalyticsController* Analytics() {
    return ControllerManager::Instance()->AnalyticsController;
}

// A running game whose analytics sinks and backend record what reaches them.
struct Recorded {
    // Members are destroyed in reverse order, so being first keeps the directory and the journal
    // alive until the game is gone.
    TempDir dir;
    std::shared_ptr<Journal> journal;
    std::unique_ptr<HeadlessGame> game;
    // Not owned: nothing in this struct deletes it. The constructor fills it in once the game
    // exists.
    FakeNetwork* network = nullptr;

    // The order of steps matters. The record and the recording sinks are put in the directory
    // before the game is built on it, and the fake network goes in after the game is built but
    // before it runs to the menu. A test passes its own record to start from another stored state.
    explicit Recorded(const std::string& record = RecordText()) {
        StoreHashedRecord(dir.str(), record);
        journal = RecordAnalytics(dir.str());
        game = std::make_unique<HeadlessGame>(dir.str());
        network = InstallFakeNetwork();
        network->journal = journal;  // one journal: the order across every sink shows
        // ASSERT_TRUE cannot be used in a constructor, since it returns from the function. A
        // failed start is therefore reported and the constructor carries on.
        EXPECT_TRUE(game->RunUntilScene("MenuScene"));
        // The menu's one interstitial of the run (and its advertisement event) comes first.
        game->Seconds(1.5);
        // Dropping the start-up lines lets each test compare the whole journal, so an unexpected
        // extra event fails it too.
        journal->lines.clear();
    }
};

TEST(Analytics, AWonLevelReachesEverySinkInOrderOneSecondLater) {
    Recorded r;
    Analytics()->SendLevelEndEvent(7, 4, true);
    // The two waits sit on either side of the one-second delay: nothing at 0.95 s, everything by
    // 1.05 s.
    r.game->Seconds(0.95);
    EXPECT_TRUE(r.journal->lines.empty());
    r.game->Seconds(0.1);
    // Comparing the full list checks order and completeness together. Facebook gets two events for
    // one win, and its second carries the level as the string "7", not as a number. The 4 passed
    // above shows up only in the backend line.
    EXPECT_EQ(r.journal->lines, (Lines{
                                    R"(engine level_end {"level":7})",
                                    R"(facebook level_end {"level":7})",
                                    R"(facebook fb_mobile_level_achieved {"fb_level":"7"})",
                                    R"(mobile level_end {"level":7})",
                                    "backend levelAnalytics 7 4 true",
                                }));
}

TEST(Analytics, ALostLevelReachesOnlyTheBackendRecord) {
    Recorded r;
    Analytics()->SendLevelEndEvent(3, 4, false);
    // Waiting past the same delay as for a win makes the missing engine, facebook and mobile lines
    // meaningful: they are not merely late.
    r.game->Seconds(1.05);
    EXPECT_EQ(r.journal->lines, (Lines{"backend levelAnalytics 3 4 false"}));
}

TEST(Analytics, RetentionCountsWholeDaysAndIsSilentOnTheFirstDay) {
    // The 21 characters replaced are exactly "RegisterTimestamp":0 with its quotes. The position
    // found in one RecordText() is applied to another, so both calls must give the same text. If
    // the member were absent, find would give npos and replace would throw.
    Recorded r(RecordText().replace(RecordText().find("\"RegisterTimestamp\":0"), 21,
                                    "\"RegisterTimestamp\":1000000"));
    ASSERT_EQ(ControllerManager::Instance()->UserController->GetRegisterTimestamp(), 1000000);
    // Each pair is a time in seconds and the expected parameters, with nullptr for no event. A day
    // is 86400 s: 86399 s after registration is still day 0 and silent, while 30 days and 5 s
    // rounds down to 30.
    const std::pair<std::int32_t, const char*> cases[] = {
        {1000000, nullptr},
        {1000000 + 86399, nullptr},
        {1000000 + 86400, R"({"day":1})"},
        {1000000 + 86400 * 30 + 5, R"({"day":30})"},
        {1000000 - 86400 * 2, R"({"day":-2})"},  // a clock behind the registration counts back
    };
    for (auto [now, day] : cases) {
        // One game serves all the cases, so the lines of the previous case must go first.
        r.journal->lines.clear();
        Analytics()->SendRetentionEvent(now);
        if (!day) {
            EXPECT_TRUE(r.journal->lines.empty()) << now;
        } else {
            // Facebook comes before the engine here, the reverse of the level-end order.
            EXPECT_EQ(r.journal->lines, (Lines{std::string("facebook retention ") + day,
                                               std::string("engine retention ") + day}))
                << now;
        }
    }
}

TEST(Analytics, TheAbTestEventCarriesTheGroupOnlyWhenThereIsOne) {
    {
        // The inner block ends this game before the second one is built on a different record.
        Recorded r;
        Analytics()->SendAbTestEvents();
        EXPECT_EQ(r.journal->lines, (Lines{"facebook ab-test {}", "engine ab-test {}"}));
    }
    // As with the registration time, 20 is the exact length of the member being replaced, so the
    // rest of the record stays valid JSON.
    Recorded r(
        RecordText().replace(RecordText().find("\"OneVsOneAbStatus\":0"), 20, "\"OneVsOneAbStatus\":1"));
    Analytics()->SendAbTestEvents();
    EXPECT_EQ(r.journal->lines, (Lines{R"(facebook ab-test {"one-vs-one-status":1})",
                                       R"(engine ab-test {"one-vs-one-status":1})"}));
}

TEST(Analytics, TheOtherEventsReachTheirSinks) {
    Recorded r;
    // The third argument becomes the sum. 250 passes through unchanged, but 3600000 arrives as
    // 100000, the upper limit. The successful call has no "reason" in its parameters.
    Analytics()->SendNetworkEvent("mainPage", true, 250, "");
    Analytics()->SendNetworkEvent("mainPage", false, 3600000, "timeout");
    Analytics()->NicknameEnteredEvent();
    Analytics()->SendClickEvent("rate_us");
    Analytics()->SendAdvertisementEvent("show-rewarded");
    Analytics()->SendMatchCompleteRequestStatusEvent(3);
    // No time is advanced before this check, so these events must reach their sinks during the
    // call, unlike the level-end event.
    EXPECT_EQ(r.journal->lines,
              (Lines{
                  R"(facebook network {"status":"mainPage-success"} sum=250)",
                  R"(facebook network {"status":"mainPage-fail","reason":"timeout"} sum=100000)",
                  "engine nickname_entered {}",
                  R"(engine clicked {"clickableName":"rate_us"})",
                  R"(facebook advertisement {"state":"show-rewarded"})",
                  R"(facebook matchCompleteRequestStatus {"count":3})",
              }));
}

TEST(Analytics, TheLocalServicesWriteOneJsonLinePerEvent) {
    // Recorded is not used here: the game keeps its own local sinks, and the test reads the files
    // they write.
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    Analytics()->SendLevelEndEvent(2, 4, true);
    game.Seconds(1.1);
    const auto dir = std::filesystem::path(game.dataDir());
    const std::string engineLines = ReadFile(dir / "analytics" / "engine.jsonl");
    const std::string mobileLines = ReadFile(dir / "analytics" / "mobile.jsonl");
    const std::string appEvents = ReadFile(dir / "identity" / "app-events.jsonl");
    // The engine file may already hold earlier events, so the line may be anywhere in it. The
    // expected text stops before the time value, which differs from run to run.
    EXPECT_NE(engineLines.find(R"({"event":"level_end","parameters":{"level":2},"time":)"),
              std::string::npos);
    // Calling rfind with position 0 tests for a prefix: the win must be the first event in the
    // mobile file, and the newline count below shows that it is the only one.
    EXPECT_EQ(mobileLines.rfind(R"({"event":"level_end","parameters":{"level":2},"time":)", 0), 0u)
        << mobileLines;
    EXPECT_EQ(std::count(mobileLines.begin(), mobileLines.end(), '\n'), 1);
    EXPECT_EQ(appEvents.rfind(R"({"event":"fb_mobile_activate_app","parameters":{},"time":)", 0), 0u)
        << "the library's start reports the app launch first";
    EXPECT_NE(appEvents.find(R"({"event":"fb_mobile_level_achieved","parameters":{"fb_level":"2"},"time":)"),
              std::string::npos);
    for (const std::string* text : {&engineLines, &mobileLines, &appEvents}) {
        std::istringstream lines(*text);
        // Each line must parse on its own, which also catches two events run together or one cut
        // short.
        for (std::string line; std::getline(lines, line);) EXPECT_TRUE(engine::json::Parse(line)) << line;
    }
}

}  // namespace
