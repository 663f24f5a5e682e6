// The leaderboard end to end: the game in its window on a private X display, against the real
// backend seeded with many players, driven through the automation interface the way a player
// scrolls: open it from the menu, drag through thousands of places while windows of 100 arrive,
// switch tabs, close, and open it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/game/backend/BackendTestSupport.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using testing_support::GameProcess;
using Json = GameProcess::Json;

// A million players (as the server is sized for) take half a minute to seed; the suite runs on
// fewer, and ORBIT_LEADERBOARD_PLAYERS sets the number for a full-size run.
int SeededPlayers() {
    const char* players = std::getenv("ORBIT_LEADERBOARD_PLAYERS");
    return players && *players ? std::atoi(players) : 20000;
}

class LeaderboardWindow : public testing_support::DisplaySuite {
protected:
    void SetUp() override {
        DisplaySuite::SetUp();
        if (IsSkipped()) return;
        server = std::make_unique<backend_tests::BackendServer>(SeededPlayers());
        ASSERT_TRUE(server->running()) << server->error();
        std::string error;
        game = GameProcess::Start(std::string(ORBIT_BINARY_DIR) + "/game/orbit-rush",
                                  {"--automation", "--size", "540x960", "--data-dir", dir.str()},
                                  {"DISPLAY=" + display_->name(), "SDL_AUDIODRIVER=dummy",
                                   "ORBIT_CLIENT_SERVERURL=" + server->BaseUrl()},
                                  (dir.path() / "stderr.txt").string(), error);
        ASSERT_TRUE(game) << error;
        ASSERT_TRUE(game->Greeting().value("window", false)) << game->StderrText();
    }

    Json Ok(const std::string& command) {
        Json answer = game->Command(command);
        EXPECT_TRUE(answer.value("ok", false)) << command << " -> " << answer.dump();
        return answer;
    }
    Json List(const std::string& panel = "GlobalLeaderboard") { return Ok("list " + panel); }
    // Frames until the panel has built its rows (the main page has been merged).
    Json UntilBuilt(const std::string& panel) {
        for (int i = 0; i < 600; ++i) {
            Json list = List(panel);
            if (list.value("built", false)) return list;
            Ok("frames 1");
        }
        ADD_FAILURE() << panel << " never built";
        return List(panel);
    }
    // One upward stroke of the finger over the list, then the glide.
    void Stroke() {
        Ok("press 270 720");
        Ok("frames 1");
        for (int y : {620, 480, 340, 240}) {
            Ok("move 270 " + std::to_string(y));
            Ok("frames 1");
        }
        Ok("release 270 240");
        Ok("frames 12");
    }

    testing_support::TempDir dir{"orbit-leaderboard-window"};
    std::unique_ptr<backend_tests::BackendServer> server;
    std::unique_ptr<GameProcess> game;
};

// Every row object shows the place after the one above it, one row lower.
void ExpectContiguous(const Json& list) {
    const auto& orders = list["orders"];
    const auto& positions = list["positions"];
    for (std::size_t i = 1; i < orders.size(); ++i) {
        ASSERT_EQ(orders[i].get<int>(), orders[i - 1].get<int>() + 1) << list.dump();
        ASSERT_NEAR(positions[i].get<double>(), positions[i - 1].get<double>() - 27, 0.01);
    }
}

TEST_F(LeaderboardWindow, ScrollingThousandsOfPlacesOnTheSameRows) {
    Ok("until scene MenuScene");
    Ok("seconds 1");
    Ok("click LeaderboardButton");
    Json list = UntilBuilt("GlobalLeaderboard");
    EXPECT_FALSE(list.value("short", true));
    // A new player without trophies ranks below every listed player: the row after the last.
    EXPECT_EQ(list["myOrder"].get<int>(), list["max"].get<int>());
    EXPECT_EQ(list["myItemOrder"].get<int>(), list["myOrder"].get<int>());
    EXPECT_EQ(list["count"].get<int>(), list["max"].get<int>() - list["min"].get<int>() + 1);
    const int rowObjects = list["rowObjects"].get<int>();
    const std::size_t rows = list["orders"].size();
    ExpectContiguous(list);

    int lastMax = list["max"].get<int>();
    int strokes = 0;
    while (list["orders"][0].get<int>() < 2100 && strokes < 600) {
        Stroke();
        ++strokes;
        list = List();
        ASSERT_EQ(list["rowObjects"].get<int>(), rowObjects) << "no row object made after the build";
        ASSERT_EQ(list["orders"].size(), rows);
        ExpectContiguous(list);
        const int max = list["max"].get<int>();
        ASSERT_LE(max - lastMax, 100) << "windows of 100 arrive one at a time";
        ASSERT_EQ((max - lastMax) % 100, 0) << "whole windows";
        lastMax = max;
    }
    EXPECT_GE(list["orders"][0].get<int>(), 2100) << "after " << strokes << " strokes";
    EXPECT_TRUE(list.value("topPinned", false)) << "the player's row left through the top";
    const Json before = list;

    Ok("click GlobalLeaderboardTab");
    Json local = UntilBuilt("LocalLeaderboard");
    EXPECT_TRUE(local.value("active", false));
    EXPECT_FALSE(List().value("active", true));
    Ok("click LocalLeaderboardTab");
    Ok("frames 2");
    list = List();
    EXPECT_TRUE(list.value("active", false));
    EXPECT_EQ(list["orders"], before["orders"]) << "the global list is where it was left";

    Ok("click LeaderboardCloseButton");
    Ok("until popup none");
    Ok("click LeaderboardButton");
    Ok("frames 1");
    EXPECT_FALSE(List().value("built", true)) << "a fresh main page is waited for";
    list = UntilBuilt("GlobalLeaderboard");
    EXPECT_EQ(list["min"].get<int>(), 1);
    EXPECT_EQ(list["count"].get<int>(), list["max"].get<int>());
    Ok("quit");
}

}  // namespace
