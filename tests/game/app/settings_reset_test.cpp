// The settings' reset, in the real program: every stored key goes and the game ends with
// status 0, and the next start is a first start.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "engine/storage/KeyValueStore.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

using testing_support::GameProcess;

TEST(SettingsReset, DeletesEveryStoredKeyAndEndsTheGameWithStatusZero) {
    testing_support::TempDir dir{"orbit-reset"};
    std::string error;
    auto game = GameProcess::Start(std::string(ORBIT_BINARY_DIR) + "/game/orbit-rush",
                                   {"--headless", "--automation", "--data-dir", dir.str()}, {},
                                   (dir.path() / "stderr.txt").string(), error);
    ASSERT_TRUE(game) << error;
    ASSERT_TRUE(game->Greeting().value("ok", false)) << game->StderrText();
    auto ok = [&](const std::string& command) {
        const auto answer = game->Command(command);
        EXPECT_TRUE(answer.value("ok", false)) << command << " -> " << answer.dump() << "\n"
                                               << game->StderrText();
    };
    ok("until scene MenuScene");
    ok("mute");  // a setting and a player record are stored by now
    ok("seconds 1");
    ok("click SettingsButton");
    ok("until popup SettingsPopup");
    ok("seconds 0.5");
    game->Send("click SettingsResetButton");
    const int status = game->Wait(std::chrono::seconds(20));
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << game->StderrText();
    EXPECT_EQ(WEXITSTATUS(status), 0);

    auto store = engine::KeyValueStore::Open(dir.path() / "store.sqlite");
    ASSERT_TRUE(store) << store.error();
    EXPECT_EQ(store.value()->KeyCount(), 0u);
}
