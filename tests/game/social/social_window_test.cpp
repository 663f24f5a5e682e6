// Facebook end to end in the game's window on a private X display: the automation interface plays,
// the sandbox's login page is driven over HTTP as the player's browser would, and the game talks
// to its real server and identity sandbox.
#include <gtest/gtest.h>

#include <regex>

#include "tests/game/social/SocialTestSupport.h"
#include "tests/support/GameProcess.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using namespace social_tests;
using testing_support::GameProcess;
using Json = GameProcess::Json;

TEST(SocialWindow, ConnectSwitchesToTheLinkedAccountAndShowsTheFriendsBoard) {
    std::string error;
    auto display = testing_support::XvfbDisplay::Start(1280, 1400, error);
    if (!display) GTEST_SKIP() << "no Xvfb display for the window tests: " << error;
    SandboxBackend backend({{"acct-ada", "1000000001", "Ada", 250},
                            {"acct-cy", "1000000003", "Cy", 100},
                            {"acct-bo", "1000000002", "Bo", 300}});
    ASSERT_TRUE(backend.server->running()) << backend.server->error();
    testing_support::TempDir dir("orbit-social-window");
    auto game = GameProcess::Start(
        std::string(ORBIT_BINARY_DIR) + "/game/orbit-rush",
        {"--automation", "--size", "540x960", "--data-dir", dir.str()},
        {"DISPLAY=" + display->name(), "SDL_AUDIODRIVER=dummy", "ORBIT_CREDENTIAL_STORE=memory",
         "ORBIT_CLIENT_SERVERURL=" + backend.server->BaseUrl(),
         "ORBIT_CLIENT_REMOTESETTINGSURL=", "ORBIT_CLIENT_IDENTITYURL=" + backend.GraphUrl(),
         std::string("ORBIT_CLIENT_IDENTITYAPPID=") + kAppId},
        (dir.path() / "stderr.txt").string(), error);
    ASSERT_TRUE(game) << error;
    ASSERT_TRUE(game->Greeting().value("ok", false)) << game->StderrText();
    auto ok = [&](const std::string& command) {
        Json answer = game->Command(command);
        EXPECT_TRUE(answer.value("ok", false)) << command << " -> " << answer.dump() << "\n"
                                               << game->StderrText();
        return answer;
    };
    // The login page the game opened last, from its log ("Links: open URL").
    auto loginPage = [&] {
        const std::string log = game->StderrText();
        std::string last;
        const std::regex opened("Links: open (http[^\\s]*/dialog/oauth\\?[^\\s]*)");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), opened); it != std::sregex_iterator();
             ++it)
            last = (*it)[1];
        return last;
    };

    ok("until scene MenuScene 20");
    ok("click SocialButton");
    ok("until popup SocialPopup 5");
    ok("seconds 0.5");  // the popup takes presses once its opening animation is over
    ok("click FacebookConnectButton");
    ok("frames 2");
    const std::string page = loginPage();
    ASSERT_FALSE(page.empty()) << game->StderrText();
    const std::string location = ChooseOnLoginPage(page, "1000000001");
    ASSERT_FALSE(location.empty());
    auto browser = FollowToGame(location);
    // This device's record is not Ada's account yet: the switch is offered, with her trophies.
    ok("until popup FacebookAlertPopup 20");
    EXPECT_EQ(browser.get().status, 200);
    EXPECT_EQ(ok("object FacebookAlertTrophy").value("text", ""), "250");
    EXPECT_EQ(ok("object FacebookAlertNickname").value("text", ""), "Ada");
    ok("seconds 0.5");
    ok("click FacebookAlertOkButton");
    ok("until scene StarterScene 10");
    ok("until scene MenuScene 20");
    EXPECT_EQ(ok("object TrophyText").value("text", ""), "250") << "the menu shows the account's trophies";

    // The restart counts as a new session, so the menu first shows its interstitial: sit through
    // it and close it, as a player must before anything under it can be pressed.
    ok("until visible AdSandboxPanel 10");
    ok("seconds 5.5");
    ok("click AdSandboxCloseButton");
    ok("seconds 1");

    // Still connected after the restart: the friends board, in trophy order, with pictures.
    ok("click SocialButton");
    ok("until popup SocialPopup 5");
    ok("until visible FriendListItem 20");
    ok("seconds 2");
    EXPECT_TRUE(ok("object ConnectedPanel").value("visible", false));
    EXPECT_NE(game->StderrText().find("Friend Init Compelted"), std::string::npos);
    ok("click FacebookInviteButton");
    ok("seconds 1");
    EXPECT_NE(game->StderrText().find("{\"request\":"), std::string::npos) << "the sandbox took the invite";
    ok("quit");
}

}  // namespace
