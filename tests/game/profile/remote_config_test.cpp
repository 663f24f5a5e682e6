// Remote configuration: defaults, the device segment, remote deliveries and the update check.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/core/ControllerManager.h"
#include "game/profile/ConfigController.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/game/HeadlessGame.h"

namespace {

using namespace orbit;
using namespace profile_tests;
using testing_support::HeadlessGame;
using testing_support::TempDir;

// Checks how configuration values change during a game: built-in defaults or stored values hold
// first, and a remote delivery can replace them once a frame has run. Most tests prepare the store
// or a settings file in a data directory, start a HeadlessGame on it and compare values before and
// after the first frame. Config() reads the controller from the ControllerManager singleton, so it
// is called only while a game is in scope.
ConfigController* Config() {
    return ControllerManager::Instance()->ConfigController;
}

// Call this before the game is constructed, as the tests do, so that the file is there when the
// game looks for it.
void WriteRemoteSettings(const TempDir& dir, const std::string& json) {
    std::ofstream(dir.path() / "remote-settings.json", std::ios::binary) << json;
}

TEST(RemoteConfig, TheSegmentIsFixedAtTheFirstStartAndReportedFiveSecondsAfterEachStart) {
    TempDir dir;
    // The journal is set up for the directory before the game starts, so that events sent during
    // the run are recorded in it.
    auto journal = RecordAnalytics(dir.str());
    // Starts outside the valid range of 0 to 999, so a segment that was never read cannot pass the
    // range check.
    int segment = -1;
    {
        engine::LogCapture log;
        HeadlessGame game(dir.str());
        segment = Config()->DeviceUniqueSegment;
        EXPECT_GE(segment, 0);
        EXPECT_LE(segment, 999);
        // The fallback of -1 makes an absent key fail, whereas a fallback of 0 could pass for a
        // real segment.
        EXPECT_EQ(game.app().store()->GetInt(keys::kDeviceUniqueSegment, -1), segment);
        EXPECT_TRUE(
            log.Contains(engine::LogChannel::Info, "DeviceUniqueSegment: " + std::to_string(segment)));
        // The report is due at five seconds: 4.9 seconds must show none, and 0.2 more, 5.1 in all,
        // must show it.
        game.Seconds(4.9);
        EXPECT_EQ(
            std::count_if(journal->lines.begin(), journal->lines.end(),
                          [](const std::string& l) { return l.find(" segment ") != std::string::npos; }),
            0);
        game.Seconds(0.2);
        const std::string id = std::to_string(segment);
        EXPECT_NE(std::find(journal->lines.begin(), journal->lines.end(),
                            "engine segment {\"segmentId\":" + id + "}"),
                  journal->lines.end());
        EXPECT_NE(std::find(journal->lines.begin(), journal->lines.end(),
                            "facebook segment {\"segmentId\":" + id + "} sum=" + id),
                  journal->lines.end());
        game.Stop();
    }
    engine::LogCapture log;
    HeadlessGame again(dir.str());
    // The first game has been stopped and destroyed by now, so an equal segment has to come from
    // the store in the shared directory.
    EXPECT_EQ(Config()->DeviceUniqueSegment, segment);
    EXPECT_TRUE(log.Contains(engine::LogChannel::Info, "DeviceUniqueSegment: " + std::to_string(segment)));
}

TEST(RemoteConfig, ADeliveryWithOnlyTheTimeoutChangesOnlyTheTimeout) {
    TempDir dir;
    WriteRemoteSettings(dir, R"({"Timeout":30,"Unrelated":"x"})");
    engine::LogCapture log;
    HeadlessGame game(dir.str());
    // The file already says 30, yet the default of 15 holds until a frame runs. This is the state
    // that start-up code sees.
    EXPECT_EQ(Config()->Timeout, 15);
    EXPECT_EQ(Config()->ConnectionTimeout, 10);
    game.app().Frame();  // the service delivers on the main thread
    EXPECT_TRUE(log.Contains(engine::LogChannel::Info, "HandleRemoteUpdate"));
    EXPECT_EQ(Config()->Timeout, 30);
    EXPECT_EQ(Config()->ConnectionTimeout, 10);
    // The delivery does not mention AbTestValue, but handling it still logs the value in force, 1,
    // and stores it.
    EXPECT_EQ(Config()->AbTestValue, 1);
    EXPECT_TRUE(log.Contains(engine::LogChannel::Info, "AbTestValue: 1"));
    EXPECT_EQ(game.app().store()->GetInt(keys::kAbTestValue, -1), 1);
}

TEST(RemoteConfig, AStoredAbTestValueIsInForceBeforeAnyDelivery) {
    TempDir dir;
    // The stored 2 differs from the default of 1, so the checks can tell which of them is in
    // force.
    EditStore(dir.str(), [](engine::KeyValueStore& s) { s.SetInt(keys::kAbTestValue, 2); });
    {
        HeadlessGame game(dir.str());
        EXPECT_EQ(Config()->AbTestValue, 2) << "no delivery at all leaves the stored value";
        ASSERT_TRUE(game.RunUntilScene("MenuScene"));
        EXPECT_EQ(Config()->AbTestValue, 2);
        game.Stop();
    }
    WriteRemoteSettings(dir, R"({"AbTestValue":3,"ConnectionTimeout":4,"Timeout":"soon"})");
    HeadlessGame game(dir.str());
    // The new file asks for 3, but until the first frame the stored 2 still decides.
    EXPECT_EQ(Config()->AbTestValue, 2);
    game.app().Frame();
    EXPECT_EQ(Config()->AbTestValue, 3);
    EXPECT_EQ(Config()->ConnectionTimeout, 4);
    EXPECT_EQ(Config()->Timeout, 15) << "a value of the wrong kind reads as the current one";
    EXPECT_EQ(game.app().store()->GetInt(keys::kAbTestValue), 3);
}

TEST(RemoteConfig, AStoredDemandAboveThisVersionShowsTheUpdateScreen) {
    // The values 50 and 51 lie on either side of the limit, so a comparison that is off by one
    // shows up.
    struct Case {
        int stored;  // 0: never stored
        bool blocked;
    } cases[] = {{0, false}, {50, false}, {51, true}, {1000, true}};
    for (const auto& c : cases) {
        TempDir dir;
        if (c.stored)
            EditStore(dir.str(), [&](engine::KeyValueStore& s) {
                s.SetInt(keys::kLastReceivedUpdateVersion, c.stored);
            });
        HeadlessGame game(dir.str());
        game.app().Frame();
        // This has to be an assertion that ends the test, because the pointer is used two lines
        // further on.
        ASSERT_NE(Config()->UpdateBlocker, nullptr);
        EXPECT_EQ(Config()->IsUpdateRequired, c.blocked) << c.stored;
        EXPECT_EQ(Config()->UpdateBlocker->activeInHierarchy(), c.blocked) << c.stored;
    }
    HeadlessGame game;
    game.app().Frame();
    Config()->CheckUpdateVersion(51);
    EXPECT_TRUE(Config()->UpdateBlocker->activeInHierarchy());
    EXPECT_EQ(game.app().store()->GetInt(keys::kLastReceivedUpdateVersion), 51);
    Config()->CheckUpdateVersion(0);  // a zero demand is not stored; the stored one still holds
    EXPECT_TRUE(Config()->IsUpdateRequired);
    // The latest non-zero demand counts, not the highest: 51 raised the screen, 0 left it up, and
    // 50 takes it down again.
    Config()->CheckUpdateVersion(50);
    EXPECT_FALSE(Config()->UpdateBlocker->activeInHierarchy());
}

TEST(RemoteConfig, TheDefaultArenaTableHoldsUntilAConfigurationReplacesIt) {
    HeadlessGame game;
    // Stops the test if the size is wrong, since index 12 below is the last of the 13 rows.
    ASSERT_EQ(Config()->ArenaConfigList.size(), 13u);
    EXPECT_EQ(Config()->ArenaConfigList[12].baseTrophy, 2400);
    EXPECT_EQ(Config()->ArenaConfigList[12].rewardGolds, (std::vector<std::int32_t>{160, 150, 140, 130}));
    GameConfigDTO config;
    // Each row gives the base trophy count first and then four gold rewards.
    config.arenaConfigs = {{0, {1, 1, 1, 1}}, {500, {2, 2, 2, 2}}};
    Config()->SetConfigDictionary(config);
    EXPECT_EQ(Config()->ArenaConfigList.size(), 2u);
    engine::LogCapture log;
    Config()->SetConfigDictionary(GameConfigDTO{});
    // The size stays at the 2 rows set before. The refused table neither empties the list nor
    // brings back the 13 default rows.
    EXPECT_EQ(Config()->ArenaConfigList.size(), 2u) << "a table without rows is refused";
    EXPECT_TRUE(HasWarning(log, "a configuration without arenas is ignored"));
}

}  // namespace
