// The game in its window on a private X display (Xvfb), driven the way a player plays it: the
// automation interface advances the clock and reads the state, and where it says so the pointer
// is the real X pointer (moved and clicked with xdotool), read by SDL like a mouse on a desktop.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/json/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/LevelLookup.h"
#include "protocol/LevelDTO.h"
#include "tests/game/backend/BackendTestSupport.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDisplay.h"

using namespace protocol;

using testing_support::GameProcess;
using Json = GameProcess::Json;

namespace {

constexpr int kWidth = 540, kHeight = 960;
// Where a player puts the finger to aim: low in the game area, in the middle.
constexpr float kAimFromX = 270, kAimFromY = 800;

LevelDTO Level(int n, std::vector<BlockDTO> blocks) {
    LevelDTO l;
    l.level = n;
    l.blocks = std::move(blocks);
    return l;
}

class WindowGame : public testing_support::DisplaySuite {
protected:
    void Seed(const std::map<int, LevelDTO>& levels) {
        auto opened = engine::KeyValueStore::Open(dir.path() / "store.sqlite");
        ASSERT_TRUE(opened) << opened.error();
        for (const auto& [n, level] : levels)
            opened.value()->SetString(orbit::LevelStoreKey(n), engine::json::ToJson(level));
        ASSERT_TRUE(opened.value()->Save());
    }

    void Start(std::vector<std::string> env = {}) {
        std::string error;
        env.push_back("DISPLAY=" + display_->name());
        env.push_back("SDL_AUDIODRIVER=dummy");
        game = GameProcess::Start(
            std::string(ORBIT_BINARY_DIR) + "/game/orbit-rush",
            {"--automation", "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--data-dir",
             dir.str()},
            env, (dir.path() / "stderr.txt").string(), error);
        ASSERT_TRUE(game) << error;
        const Json hello = game->Greeting();
        ASSERT_TRUE(hello.value("ok", false)) << hello.dump() << "\n" << game->StderrText();
        ASSERT_TRUE(hello.value("window", false)) << "the game did not open its window:\n"
                                                  << game->StderrText();
    }

    Json Ok(const std::string& command) {
        Json answer = game->Command(command);
        EXPECT_TRUE(answer.value("ok", false)) << command << " -> " << answer.dump();
        return answer;
    }
    Json Object(const std::string& name) { return Ok("object " + name); }
    bool Visible(const std::string& name) { return Object(name).value("visible", false); }

    // Aims from the floor towards (x, y) with the scripted pointer and lets go; false if the game
    // did not take the aim (a turn still running) within a few tries.
    bool Shoot(float x, float y) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            Ok("press " + Num(kAimFromX) + " " + Num(kAimFromY));
            Ok("frames 2");
            Ok("move " + Num(x) + " " + Num(y));
            Ok("frames 2");
            const bool aiming = Visible("TargetBall");
            Ok("release " + Num(x) + " " + Num(y));
            Ok("frames 2");
            if (aiming) return true;
            Ok("seconds 0.5");
        }
        return false;
    }

    // The same with the real X pointer: true once the game took the aim and the balls went.
    bool XShoot(float x, float y) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            XMove(kAimFromX, kAimFromY);
            Ok("frames 1");
            XDown();
            Ok("frames 2");
            XMove(x, y);
            Ok("frames 2");
            const bool aiming = Visible("TargetBall");
            XUp();
            Ok("frames 2");
            if (aiming) return true;
            Ok("seconds 0.5");
        }
        return false;
    }

    // The real X pointer over the game's window.
    void XMove(float x, float y) { X({"mousemove", "--window", Window(), Num(x), Num(y)}); }
    void XDown() { X({"mousedown", "1"}); }
    void XUp() { X({"mouseup", "1"}); }
    void XClick(const std::string& objectName) {
        const Json o = Object(objectName);
        ASSERT_TRUE(o.value("visible", false)) << objectName << " is not on screen: " << o.dump();
        XMove(o["x"].get<float>(), o["y"].get<float>());
        Ok("frames 1");
        XDown();
        Ok("frames 2");
        XUp();
        Ok("frames 2");
    }

    static std::string Num(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

    testing_support::TempDir dir{"orbit-window"};
    std::unique_ptr<GameProcess> game;

    const std::string& Window() {
        if (window_.empty()) {
            std::string out;
            const int rc = testing_support::RunOnDisplay(
                *display_, {"xdotool", "search", "--sync", "--limit", "1", "--name", "Orbit Rush"}, &out);
            EXPECT_EQ(rc, 0) << "xdotool cannot find the game's window";
            window_ = out.substr(0, out.find('\n'));
        }
        return window_;
    }
    void X(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        EXPECT_EQ(testing_support::RunOnDisplay(*display_, args), 0) << "xdotool " << args[1];
    }

private:
    std::string window_;
};

}  // namespace

TEST_F(WindowGame, APlayersPathWithTheRealPointerFromTheMenuThroughAWonLevelToTheNext) {
    if (testing_support::FindProgram("xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it): no real pointer events";
    // Level 3 (three balls): a 3-point brick straight above the floor, a 2-point brick far right.
    Seed({{3, Level(3, {{0, 2, 0, 3}, {4, 6, 0, 2}})}});
    Start();
    Ok("until scene MenuScene");
    Ok("level 3");
    Ok("seconds 1");  // the scene change's overlay has faded
    XClick("PlayButton");
    Ok("until scene GameplayScene 10");
    Ok("seconds 1");
    EXPECT_EQ(Object("Brick")["text"], "3");

    // Aiming: the marker at the end of the dotted line follows the pointer.
    XMove(kAimFromX, kAimFromY);
    Ok("frames 1");
    XDown();
    Ok("frames 2");
    XMove(150, 300);
    Ok("frames 2");
    Json marker = Object("TargetBall");
    ASSERT_TRUE(marker.value("visible", false)) << marker.dump();
    EXPECT_LT(marker["x"].get<float>(), 200);
    EXPECT_TRUE(Visible("AimDot")) << "the dotted line is drawn";
    XMove(390, 300);
    Ok("frames 2");
    EXPECT_GT(Object("TargetBall")["x"].get<float>(), 340);
    XMove(kAimFromX, 300);
    Ok("frames 2");
    EXPECT_NEAR(Object("TargetBall")["x"].get<float>(), kAimFromX, 4) << "straight up";
    XUp();
    Ok("frames 2");
    EXPECT_FALSE(Visible("TargetBall")) << "the line goes when the balls go";

    // The balls stream out, the brick counts down and explodes.
    std::vector<std::string> countdown;
    bool flying = false;
    for (int i = 0; i < 120; ++i) {
        Ok("frames 2");
        const Json ball = Object("Ball");
        if (ball.contains("world") && ball["world"][1].get<float>() > orbit::layout::kFloorY + 0.5f)
            flying = true;
        const Json brick = Object("Brick");
        const std::string text = brick.value("text", "");
        const bool central = std::fabs(brick["world"][0].get<float>()) < 0.1f;
        if (!central) {  // the first brick left on the board is the far one now
            countdown.push_back("gone");
            break;
        }
        if (countdown.empty() || countdown.back() != text) countdown.push_back(text);
    }
    EXPECT_TRUE(flying);
    ASSERT_GE(countdown.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(countdown.begin(), countdown.begin() + 3),
              (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(countdown.back(), "gone");

    // The turn ends when the balls are back: the board steps down one row.
    const float before = Object("Brick")["world"][1].get<float>();
    float after = before;
    for (int i = 0; i < 100 && std::fabs(before - after) < orbit::layout::kCellPitch * 0.99f; ++i) {
        Ok("frames 6");
        after = Object("Brick")["world"][1].get<float>();
    }
    EXPECT_NEAR(before - after, orbit::layout::kCellPitch, 1e-3);

    // The second turn: aimed at the last brick with the real pointer.
    const Json last = Object("Brick");
    ASSERT_TRUE(XShoot(last["x"].get<float>(), last["y"].get<float>()));
    Ok("until popup LevelSuccessPopup 40");
    EXPECT_EQ(Ok("state")["level"], 4) << "a won level raises the player's level";
    Ok("seconds 0.5");  // the popup's opening animation
    XClick("NextButton");
    Ok("until popup none 5");  // the scene change closes it...
    Ok("seconds 1.5");         // ...and the next level is built behind the fading overlay
    const Json state = Ok("state");
    EXPECT_EQ(state["scene"], "GameplayScene");
    EXPECT_TRUE(state["popup"].is_null());
    EXPECT_EQ(Object("CurrentLevelText")["text"], "4") << "the next level is being played";
    Ok("quit");
}

TEST_F(WindowGame, ALossOffersTheSecondChanceAndAWatchedAdStepsTheBoardBackUp) {
    // A tough brick out of the way of a straight shot, two rows above the fail band.
    Seed({{1, Level(1, {{3, -4, 0, 999}})}});
    Start();
    Ok("until scene MenuScene");
    Ok("seconds 1.5");  // the ad sandbox has a rewarded video ready
    Ok("click PlayButton");
    Ok("until scene GameplayScene 10");
    Ok("seconds 0.5");
    ASSERT_TRUE(Shoot(kAimFromX, 300));
    ASSERT_TRUE(Shoot(kAimFromX, 300));
    Ok("until popup RewardedPopup 20");
    const float lowest = Object("Brick")["world"][1].get<float>();

    Ok("seconds 0.5");
    Ok("click RewardedWatchButton");
    Ok("until visible AdSandboxPanel 5");
    Ok("seconds 5.5");  // watched to the end
    Ok("click AdSandboxCloseButton");
    Ok("until popup none 5");
    Ok("seconds 1");
    EXPECT_NEAR(Object("Brick")["world"][1].get<float>(), lowest + orbit::layout::kCellPitch, 1e-3);
    const Json state = Ok("state");
    EXPECT_EQ(state["scene"], "GameplayScene");
    EXPECT_TRUE(state["popup"].is_null());
    EXPECT_TRUE(Shoot(kAimFromX, 300)) << "play goes on from the same board";
    Ok("quit");
}

TEST_F(WindowGame, PauseThenHomeGoesToTheMenuWithAnInterstitial) {
    Start();
    Ok("until scene MenuScene");
    Ok("seconds 1.5");  // an interstitial is ready
    EXPECT_FALSE(Visible("AdSandboxPanel")) << "none on the first run's menu";
    Ok("click PlayButton");
    Ok("until scene GameplayScene 10");
    Ok("click PauseButton");
    Ok("until popup PauseGamePopup 3");
    EXPECT_EQ(Ok("state")["timeScale"], 0.0);
    Ok("seconds 0.5");
    Ok("click HomeButton");
    Ok("until scene MenuScene 10");
    Ok("until visible AdSandboxPanel 5");
    Ok("click AdSandboxCloseButton");
    Ok("frames 2");
    EXPECT_FALSE(Visible("AdSandboxPanel"));
    EXPECT_EQ(Ok("state")["scene"], "MenuScene");
    Ok("quit");
}

TEST_F(WindowGame, TheSoundThrottlesHoldWith99BallsAtFourTimesSpeedAndMuteSilencesThem) {
    // Level 99 as a trap for balls: a channel up the left wall, a corridor across, a channel up
    // the right wall, and a chamber under the top wall where randomizers throw the balls about
    // and lasers fire. Balls take a long time to find the way back, so hits and laser shots never
    // stop and the turn speeds up to ×4.
    std::vector<BlockDTO> blocks;
    for (int row : {-1, 0})
        for (int col = -3; col <= 4; ++col) blocks.push_back({col, row, 0, 900});
    for (int col = -4; col <= 3; ++col) blocks.push_back({col, 2, 0, 900});
    for (int col : {-3, -1, 1, 3}) blocks.push_back({col, 3, 7, 0});
    for (int col : {-4, -2, 0, 2, 4}) blocks.push_back({col, 4, 8, 0});
    Seed({{99, Level(99, blocks)}});
    Start();
    Ok("until scene MenuScene");
    Ok("level 99");
    Ok("click PlayButton");
    Ok("until scene GameplayScene 10");
    Ok("seconds 0.5");
    ASSERT_TRUE(Shoot(32, 542));  // into the left channel
    // 7.5 s of play to ×2, 15 s of game time more (7.5 s at ×2) to ×4.
    Ok("seconds 15.5");
    ASSERT_EQ(Ok("state")["timeScale"], 4.0);
    Ok("seconds 1");
    const Json sounds = Ok("sounds 1");
    EXPECT_EQ(sounds["backend"], "sdl-mixer") << "the real mixer (SDL's dummy audio driver)";
    const int hits = sounds["started"].value("BrickHit", 0);
    const int lasers = sounds["started"].value("Laser", 0);
    RecordProperty("brick_hit_sounds_in_1s", hits);
    RecordProperty("laser_sounds_in_1s", lasers);
    // At most one hit sound per 0.03 s and one laser sound per 0.05 s of real time.
    EXPECT_LE(hits, 34);
    EXPECT_GE(hits, 25) << "the stream of hits is not throttled below its limit";
    EXPECT_LE(lasers, 21);
    EXPECT_GE(lasers, 10);

    const Json muted = Ok("mute");
    EXPECT_TRUE(muted["muted"].get<bool>());
    const Json silent = Ok("sounds 0.1");
    EXPECT_EQ(silent["master"], 0.0) << "every voice, those already playing too";
    EXPECT_GT(silent["playing"].get<int>(), 0);
    EXPECT_FALSE(Ok("mute")["muted"].get<bool>());
    Ok("quit");
}

TEST_F(WindowGame, ADesignersPathWithTheRealPointerAndKeyboardThroughATestPlayAndTheCheck) {
    if (testing_support::FindProgram("xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it): no real pointer events";
    Seed({{12, Level(12, {})}});
    Start();
    Ok("until scene MenuScene");
    Ok("scene LevelDesigner");
    Ok("until scene LevelDesigner 10");
    Ok("seconds 1");
    Ok("type UsernameInputField designer");
    Ok("type LevelInputField 12");
    XClick("OpenLevelButton");
    Ok("seconds 0.2");
    EXPECT_EQ(Object("LevelName")["text"], "Level 12");

    // The centre of the tile of a column and row on this 9:16 screen, from the top-left.
    auto tileX = [](int column) { return 270.f + column * 0.715f * 83.14f; };
    auto tileY = [](int row) { return 480.f - (0.135f + row * 0.715f + 0.15f) * 83.14f; };
    auto tapTile = [&](int column, int row) {
        XMove(tileX(column), tileY(row));
        Ok("frames 1");
        XDown();
        Ok("frames 2");
        XUp();
        Ok("frames 2");
    };
    auto stored = [&] {
        const Json keys = Ok("keys Level-12")["keys"];
        auto level = engine::json::FromJson<LevelDTO>(keys["Level-12"].get<std::string>());
        EXPECT_TRUE(level.ok());
        return level.ok() ? *level : LevelDTO{};
    };
    XClick("PaletteEntry1");
    tapTile(0, 1);
    tapTile(1, 1);
    XClick("PaletteEntry12");  // a vertical laser
    tapTile(-1, 2);
    XClick("EditModeButton");
    tapTile(0, 1);
    tapTile(1, 1);
    Ok("type NumberField 25");
    XClick("EditOkButton");
    XClick("EditorSaveButton");
    LevelDTO saved = stored();
    ASSERT_EQ(saved.blocks.size(), 3u);
    EXPECT_EQ(saved.blocks[0].health, 25);
    EXPECT_EQ(saved.blocks[1].health, 25);
    EXPECT_EQ(saved.blocks[2].type, static_cast<int>(BlockType::VerticalLaser));

    // Ctrl+Z takes the hit points back, Ctrl+Shift+Z brings them again.
    X({"windowfocus", "--sync", Window()});
    X({"key", "ctrl+z"});
    Ok("frames 2");
    XClick("EditorSaveButton");
    EXPECT_EQ(stored().blocks[0].health, 1);
    X({"key", "ctrl+shift+z"});
    Ok("frames 2");
    XClick("EditorSaveButton");
    EXPECT_EQ(stored().blocks[0].health, 25);

    // A test play, and its pause button back to the same level.
    XClick("EditorPlayButton");
    Ok("until scene GameplayScene 10");
    Ok("seconds 1");
    XClick("PauseButton");
    Ok("until scene LevelDesigner 10");
    Ok("seconds 0.5");
    EXPECT_EQ(Object("LevelName")["text"], "Level 12");
    EXPECT_FALSE(Visible("MenuPanel"));

    // The check: two soft bricks are won; a brick of a million points is not.
    XClick("CheckButton");
    for (int i = 0; i < 600 && Object("CheckResultText")["text"].get<std::string>().rfind("Checking", 0) == 0;
         ++i)
        Ok("frames 5");
    EXPECT_EQ(Object("CheckResultText")["text"].get<std::string>().rfind("won in ", 0), 0u);
    XClick("CreateModeButton");
    XClick("PaletteEntry0");
    tapTile(1, 1);
    tapTile(-1, 2);
    XClick("EditModeButton");
    tapTile(0, 1);
    Ok("type NumberField 1000000");
    XClick("EditOkButton");
    XClick("CheckButton");
    for (int i = 0; i < 600 && Object("CheckResultText")["text"].get<std::string>().rfind("Checking", 0) == 0;
         ++i)
        Ok("frames 5");
    EXPECT_EQ(Object("CheckResultText")["text"].get<std::string>().rfind("not won in ", 0), 0u)
        << Object("CheckResultText").dump();
}

TEST_F(WindowGame, ADesignerUploadsEveryLevelAndDownloadsThemIntoAFreshDataDirectory) {
    if (testing_support::FindProgram("xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it): no real pointer events";
    backend_tests::BackendServer server;
    ASSERT_TRUE(server.running()) << server.error() << " (build the orbit-rush-server target)";
    const std::vector<std::string> env = {
        "ORBIT_CLIENT_SERVERURL=" + server.BaseUrl(),
        std::string("ORBIT_CLIENT_ADMINKEY=") + backend_tests::BackendServer::kAdminKey};
    const LevelDTO three = Level(3, {{0, 2, 0, 3}}), twelve = Level(12, {{1, 4, 0, 12}, {-2, 1, 7, 0}});
    Seed({{3, three}, {12, twelve}});
    Start(env);
    Ok("until scene MenuScene");
    Ok("scene LevelDesigner");
    Ok("until scene LevelDesigner 10");
    Ok("seconds 1");
    Ok("type UsernameInputField windowdesigner");
    XClick("UploadAllButton");
    for (int i = 0; i < 300 && !Visible("UploadSuccessImage") && !Visible("UploadFailImage"); ++i)
        Ok("frames 2");
    ASSERT_TRUE(Visible("UploadSuccessImage")) << game->StderrText();

    // The backend gives back exactly the stored records.
    SaveEditorLevelRequestDTO fetch;
    fetch.key = backend_tests::BackendServer::kAdminKey;
    fetch.username = "windowdesigner";
    testing_support::ReceivedRequest request;
    request.method = "POST";
    request.target = "/adminPanel/getEditorLevels";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = engine::json::ToJson(fetch);
    auto reply = engine::json::FromJson<GetEditorLevelResponseDTO>(
        backend_tests::ForwardTo(server.BaseUrl(), request).body);
    ASSERT_TRUE(reply.ok());
    std::map<int, std::string> onServer;
    for (const auto& entry : reply->levelArray) onServer[entry.level] = entry.GetLevelJson().value_or("");
    const std::map<int, std::string> expected = {{3, engine::json::ToJson(three)},
                                                 {12, engine::json::ToJson(twelve)}};
    EXPECT_EQ(onServer, expected);
    Ok("quit");
    game->Wait();
    game.reset();

    // A fresh device: nothing stored until the download is confirmed.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        std::filesystem::remove_all(entry);
    Start(env);
    Ok("until scene MenuScene");
    Ok("scene LevelDesigner");
    Ok("until scene LevelDesigner 10");
    Ok("seconds 1");
    Ok("type UsernameInputField windowdesigner");
    XClick("DownloadAllButton");
    for (int i = 0; i < 300 && !Visible("DownloadConfirmPanel"); ++i) Ok("frames 2");
    ASSERT_TRUE(Visible("DownloadConfirmPanel"));
    EXPECT_EQ(Object("DownloadConfirmText")["text"], "Store 2 levels? 0 stored levels will be replaced.");
    XClick("DownloadConfirmYes");
    EXPECT_TRUE(Visible("DownloadSuccessImage"));
    const Json keys = Ok("keys Level-3 Level-12")["keys"];
    EXPECT_EQ(keys["Level-3"], engine::json::ToJson(three));
    EXPECT_EQ(keys["Level-12"], engine::json::ToJson(twelve));
}
