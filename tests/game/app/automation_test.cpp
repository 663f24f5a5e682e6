// orbit-rush --automation, driven as a child process the way tools and the end-to-end tests
// drive it: one command a line, one JSON answer each, and clear errors for bad commands.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

using testing_support::GameProcess;
using Json = GameProcess::Json;

namespace {

// Starts the built game as a child process, sends it text commands and checks the JSON answers and
// the exit status. Start adds the automation arguments and reads the greeting, which has to come
// before any command. Ok then sends a command that should succeed, while tests of refused commands
// call Command directly. Each test has a data directory of its own, so nothing stored by one run
// reaches another.
std::string GameProgram() {
    return std::string(ORBIT_BINARY_DIR) + "/game/orbit-rush";
}

struct AutomationFixture : ::testing::Test {
    // Declared before game, so it is destroyed after it: the process handle goes first, then the
    // directory the process was writing to.
    testing_support::TempDir dir{"orbit-automation"};
    std::unique_ptr<GameProcess> game;

    // Returns void because the ASSERT macros need that. The greeting has to report both "ok" and
    // "ready"; if it does not, the child's stderr is added to the message.
    void Start(std::vector<std::string> args) {
        std::string error;
        args.insert(args.end(), {"--automation", "--data-dir", dir.str()});
        game = GameProcess::Start(GameProgram(), args, {}, (dir.path() / "stderr.txt").string(), error);
        ASSERT_TRUE(game) << error;
        const Json hello = game->Greeting();
        ASSERT_TRUE(hello.value("ok", false)) << hello.dump() << "\n" << game->StderrText();
        ASSERT_TRUE(hello.value("ready", false));
    }
    Json Ok(const std::string& command) {
        Json answer = game->Command(command);
        // EXPECT rather than ASSERT, since this method returns a value. An answer without "ok"
        // counts as a failure.
        EXPECT_TRUE(answer.value("ok", false)) << command << " -> " << answer.dump();
        return answer;
    }
};

}  // namespace

TEST_F(AutomationFixture, AHeadlessRunFromTheMenuIntoALevelAndOut) {
    Start({"--headless"});
    Ok("until scene MenuScene");
    Json state = Ok("state");
    EXPECT_EQ(state["scene"], "MenuScene");
    EXPECT_TRUE(state["popup"].is_null());
    EXPECT_EQ(state["timeScale"], 1.0);
    EXPECT_EQ(state["level"], 1);
    EXPECT_EQ(state["screen"], Json::array({540, 960}));

    Json ring = Ok("object BallCountText");
    EXPECT_EQ(ring["text"], "1");
    EXPECT_TRUE(ring["visible"].get<bool>());
    // Positions are pixels from the top-left: the ring sits in the upper middle of the screen.
    EXPECT_NEAR(ring["x"].get<double>(), 270, 1);
    EXPECT_GT(ring["y"].get<double>(), 300);
    EXPECT_LT(ring["y"].get<double>(), 480);
    EXPECT_GT(ring["width"].get<double>(), 0);

    Json before = Ok("frames 30");
    Json after = Ok("seconds 1.5");
    // Both answers carry the frame counter after their command, so the difference is the second
    // command's share: 1.5 seconds at 60 frames a second is 90.
    EXPECT_EQ(after["frame"].get<int>() - before["frame"].get<int>(), 90);

    Json keys = Ok("keys IsGameRated deviceUniqueSegment current_user");
    // A key that is not stored is answered with null, not with an error; stored ones keep their
    // type.
    EXPECT_TRUE(keys["keys"]["IsGameRated"].is_null());
    EXPECT_TRUE(keys["keys"]["deviceUniqueSegment"].is_number_integer());
    EXPECT_TRUE(keys["keys"]["current_user"].is_string());

    Ok("click PlayButton");
    // The trailing number limits the wait; a scene that does not come in time gives a "not reached
    // in" error, as the bad command cases show.
    Ok("until scene GameplayScene 10");
    EXPECT_EQ(Ok("state")["scene"], "GameplayScene");
    Json bye = Ok("quit");
    const int status = game->Wait();
    // Wait returns the raw wait status, and the exit code in it has a meaning only after a normal
    // exit, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status)) << testing_support::DescribeWaitStatus(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    (void)bye;
}

TEST_F(AutomationFixture, BadCommandsGetClearErrorsAndTheGameGoesOn) {
    Start({"--headless"});
    Ok("until scene MenuScene");
    struct Case {
        const char* command;
        const char* error;  // part of the message
    };
    // The error is matched as a part of the message, so wording around it may change. The cases
    // cover missing arguments, values of the wrong kind or range, unknown names, and commands that
    // this mode or popup does not allow.
    const Case cases[] = {
        {"dance", "unknown command 'dance'"},
        {"frames", "usage: frames N"},
        {"frames -3", "usage: frames N"},
        {"frames 2.5", "usage: frames N"},
        {"seconds lots", "usage: seconds S"},
        {"press 10", "usage: press X Y"},
        {"press 10 99999", "outside the 540x960 screen"},
        {"click NoSuchButton", "no button named 'NoSuchButton'"},
        {"type NoSuchField hello", "no active text input named 'NoSuchField'"},
        {"until weather sunny 1", "wait for a scene, a popup or a visible object"},
        {"until scene Nowhere 0.5", "not reached in"},
        {"screenshot shot.png", "screenshots need the window mode"},
        {"keys", "usage: keys KEY..."},
        {"scene", "usage: scene NAME"},
        {"scene StarterScene", "no scene named 'StarterScene'"},
        {"popup", "usage: popup NAME"},
        {"popup NoSuchPopup", "no popup is registered as 'NoSuchPopup'"},
        {"popup LevelSuccessPopup", "'LevelSuccessPopup' takes values on opening"},
    };
    for (const Case& c : cases) {
        const Json answer = game->Command(c.command);
        // The default is true here, the reverse of Ok, so an answer without "ok" fails the test
        // instead of passing for a refusal.
        EXPECT_FALSE(answer.value("ok", true)) << c.command;
        EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos)
            << c.command << " -> " << answer.dump();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png"));
    // Asking for an object that does not exist is a valid question: the answer is ok, with "found"
    // false.
    Json missing = Ok("object NoSuchObject");
    EXPECT_FALSE(missing["found"].get<bool>());
    EXPECT_EQ(Ok("state")["scene"], "MenuScene") << "still alive and well";
}

TEST_F(AutomationFixture, ThePopupCommandOpensPopupsNoMenuButtonReaches) {
    Start({"--headless"});
    Ok("until scene MenuScene");
    Ok("popup NoGoldWarningPopup");
    Ok("until popup NoGoldWarningPopup 2");
    EXPECT_EQ(Ok("object NoGoldStoreButton")["text"], "STORE");
    // A second one replaces the first, as any opening does.
    Ok("popup NoConnectionPopup");
    Ok("until popup NoConnectionPopup 2");
    // The button was found a moment ago, so this shows that the first popup is gone and not merely
    // covered.
    EXPECT_FALSE(Ok("object NoGoldStoreButton")["found"].get<bool>());
    Ok("seconds 0.5");
    Ok("click NoConnectionCloseButton");
    // "none" waits until no popup is open.
    Ok("until popup none 2");
}

TEST_F(AutomationFixture, TheEndOfTheInputEndsTheGameAndKeepsItsStore) {
    Start({"--headless"});
    Ok("until scene MenuScene");
    // No quit command is sent: the closed input alone has to end the game, with status 0 and its
    // store on disk.
    const int status = game->Wait();  // closes the game's input first
    ASSERT_TRUE(WIFEXITED(status)) << testing_support::DescribeWaitStatus(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "store.sqlite"));
}

TEST_F(AutomationFixture, TheFocusCommandStopsAndRestartsGameTime) {
    Start({"--headless"});
    Ok("until scene MenuScene");
    EXPECT_EQ(Ok("state")["focused"], true) << "automation starts focused";
    EXPECT_EQ(Ok("focus off")["focused"], false);
    // Taken after the focus is lost, as the value at which game time has to stand still.
    const Json away = Ok("state");
    Ok("seconds 1");
    const Json later = Ok("state");
    EXPECT_EQ(later["gameTime"], away["gameTime"]);
    EXPECT_GT(later["frame"].get<int>(), away["frame"].get<int>()) << "frames still run";
    EXPECT_EQ(Ok("focus on")["focused"], true);
    Ok("seconds 1");
    // One second on top of the frozen value, so the second spent away is not made up for. The
    // tolerance is a little over one frame of 1/60 s.
    EXPECT_NEAR(Ok("state")["gameTime"].get<double>(), away["gameTime"].get<double>() + 1, 0.02);
    EXPECT_FALSE(game->Command("focus maybe").value("ok", true));
}
