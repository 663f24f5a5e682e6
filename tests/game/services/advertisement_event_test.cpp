// Every ad the controller shows is reported first, as the "advertisement" app event with the
// kind of ad.
#include <gtest/gtest.h>

#include <memory>

#include "game/core/ControllerManager.h"
#include "game/core/PlatformServices.h"
#include "game/services/AdvertisementController.h"
#include "platform/identity/IdentityClient.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;

// Boots the game on a temporary data directory, shows an ad of each kind and reads the reported
// app events back from a local identity client. The client is put into that directory's platform
// services before the game is built on the same path, so that the game reports to it.
TEST(AdvertisementEvent, EachShownAdIsReportedWithItsKind) {
    testing_support::TempDir dir{"orbit-ad-events"};
    auto identity = std::make_shared<platform::LocalIdentityClient>(dir.path() / "app-events.jsonl");
    PlatformServices::ForDataDirectory(dir.path()).identity = identity;
    testing_support::HeadlessGame game(dir.str());
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    auto* ads = ControllerManager::Instance()->AdvertisementController;
    // Reads the client afresh at each call. The "state" value must hold a string, or std::get
    // throws.
    auto shown = [&] {
        std::vector<std::string> states;
        for (const auto& event : identity->appEvents())
            if (event.name == "advertisement")
                for (const auto& [key, value] : event.parameters)
                    if (key == "state") states.push_back(std::get<std::string>(value));
        return states;
    };
    game.Seconds(1.2);
    ASSERT_TRUE(ads->IsInterstitialVideoLoaded() && ads->IsRewardedVideoLoaded());
    ads->ShowRewardedVideo();
    // The rewarded video is still on screen and the sandbox ignores a second show, so this event
    // comes from the request, not from an ad appearing.
    ads->ShowInterstitial();
    EXPECT_EQ(shown(), (std::vector<std::string>{"show-rewarded", "show-interstitial"}));
}
