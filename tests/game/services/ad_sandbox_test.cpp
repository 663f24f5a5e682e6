// The local ad service: loads finish after a wait in real time, every ready names a network,
// and a show calls back in the order the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "platform/ads/SandboxAdMediation.h"

using platform::SandboxAdMediation;

namespace {

// Drives the sandbox ad service in a bare engine and records its callbacks as short strings in one
// list, so a single comparison checks both what arrived and in which order. The fixture
// initialises the service and runs a frame; a test then asks for loads, moves real time on in
// steps of 0.01 s, shows an ad and presses the close button that the service put in the scene. The
// list keeps growing through a test unless LoadBoth empties it.
struct SandboxFixture : ::testing::Test {
    engine::Engine e;
    SandboxAdMediation* ads = nullptr;
    std::vector<std::string> calls;

    SandboxFixture() {
        platform::AdSandboxOptions options;
        // A fixed seed, so that the test comparing network names does not depend on chance.
        options.seed = 11;
        ads = e.CreateGameObject("Ads")->AddComponent<SandboxAdMediation>(options);
        platform::AdCallbacks cb;
        cb.onInterstitialReady = [this](const std::string& n, double) { calls.push_back("i-ready:" + n); };
        cb.onInterstitialFail = [this](const std::string& m) { calls.push_back("i-fail:" + m); };
        cb.onInterstitialShow = [this] { calls.push_back("i-show"); };
        cb.onInterstitialDismiss = [this] { calls.push_back("i-dismiss"); };
        cb.onVideoReady = [this](const std::string& n, double) { calls.push_back("v-ready:" + n); };
        cb.onVideoFail = [this](const std::string& m) { calls.push_back("v-fail:" + m); };
        cb.onVideoShow = [this] { calls.push_back("v-show"); };
        cb.onVideoDismiss = [this] { calls.push_back("v-dismiss"); };
        cb.onVideoComplete = [this] { calls.push_back("v-complete"); };
        ads->Initialize({"app", "i", "v", "b"}, std::move(cb));
        e.Tick(0.01);
    }

    void Seconds(double s) { e.AdvanceSeconds(s, 0.01); }
    bool ClickClose() {
        engine::GameObject* close = e.Find(SandboxAdMediation::kCloseButtonName);
        // With no ad on screen there is no close button, and the result is false instead of a null
        // dereference. Tests assert on it, so a missing button fails them as a refused click does.
        return close && close->GetComponent<engine::Button>()->Click();
    }
    // Loads both kinds and forgets the ready callbacks.
    void LoadBoth() {
        ads->LoadInterstitial();
        ads->LoadRewardedVideo();
        // One wait serves both kinds, because their loads run side by side and take a second.
        Seconds(1.1);
        calls.clear();
    }
};

}  // namespace

TEST_F(SandboxFixture, ALoadIsReadyAfterOneSecondOfRealTimeWhateverTheGameClockDoes) {
    e.time.timeScale = 0;  // a paused game must not hold the ads back
    ads->LoadRewardedVideo();
    ads->LoadRewardedVideo();  // a second request while loading changes nothing
    // 0.9 s and then 0.2 s more bracket the load time: not ready at 0.9, ready by 1.1.
    Seconds(0.9);
    EXPECT_FALSE(ads->IsRewardedVideoReady());
    EXPECT_TRUE(calls.empty());
    Seconds(0.2);
    EXPECT_TRUE(ads->IsRewardedVideoReady());
    // Two requests, one ready: the second neither queued another load nor restarted the first.
    ASSERT_EQ(calls.size(), 1u);
    // rfind with start position 0 can match at the front alone, which makes it a prefix test.
    EXPECT_EQ(calls[0].rfind("v-ready:", 0), 0u);
    EXPECT_GT(calls[0].size(), std::string("v-ready:").size()) << "a ready names its network";
    EXPECT_FALSE(ads->IsInterstitialReady()) << "the kinds load separately";
}

TEST_F(SandboxFixture, NetworkNamesVaryBetweenReadies) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        // A show uses the ad up, so each round needs its own load, and the close at the end of the
        // round lets the next show through.
        ads->LoadInterstitial();
        Seconds(1.05);
        ads->ShowInterstitial();
        ASSERT_TRUE(ClickClose());
    }
    // The list also holds shows and dismissals. "i-ready:" has 8 characters, so substr(8) leaves
    // the network name.
    for (const auto& c : calls)
        if (c.rfind("i-ready:", 0) == 0) names.push_back(c.substr(8));
    ASSERT_EQ(names.size(), 12u);
    // The count is 12 only if all the names equal the first, so one different name is enough to
    // pass.
    EXPECT_NE(std::count(names.begin(), names.end(), names[0]), 12) << "twelve readies from one network";
}

struct ShowCase {
    const char* name;
    bool rewarded;
    double closeAfter;  // seconds on screen before the close button is pressed
    std::vector<std::string> expected;
};

// Joins the fixture to the parameter, so each case starts with a fresh engine and service.
class SandboxShow : public SandboxFixture, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(SandboxShow, CallsBackInTheDocumentedOrder) {
    const ShowCase& c = GetParam();
    LoadBoth();
    e.time.timeScale = 4;  // the countdown is real time as well
    c.rewarded ? ads->ShowRewardedVideo() : ads->ShowInterstitial();
    EXPECT_TRUE(ads->IsShowing());
    ASSERT_NE(e.Find(SandboxAdMediation::kPanelName), nullptr);
    EXPECT_EQ(e.Find(SandboxAdMediation::kLabelName)->GetComponent<engine::Text>()->text, "Ad");
    EXPECT_NE(e.Find(SandboxAdMediation::kCountdownName), nullptr);
    // Closing at 4.9 s and at 5.1 s brackets the five-second countdown. At scale 4, 4.9 real
    // seconds are 19.6 game seconds, so a countdown on game time would wrongly complete the early
    // close.
    Seconds(c.closeAfter);
    ASSERT_TRUE(ClickClose());
    // No frame has run since the click, so the closing callbacks must come from within the click
    // itself.
    EXPECT_EQ(calls, c.expected);
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(e.Find(SandboxAdMediation::kPanelName), nullptr) << "the placeholder goes at once";
    e.Tick(0.01);
    EXPECT_EQ(calls, c.expected) << "nothing arrives after the dismissal";
    EXPECT_FALSE(c.rewarded ? ads->IsRewardedVideoReady() : ads->IsInterstitialReady())
        << "a shown ad is used up";
}

// Completion belongs to a rewarded video watched to its end; an early close still dismisses, and
// an interstitial has no completion to report.
INSTANTIATE_TEST_SUITE_P(
    Ads, SandboxShow,
    ::testing::Values(ShowCase{"RewardedWatchedToTheEnd", true, 5.1, {"v-show", "v-complete", "v-dismiss"}},
                      ShowCase{"RewardedClosedEarly", true, 4.9, {"v-show", "v-dismiss"}},
                      ShowCase{"RewardedClosedAtOnce", true, 0, {"v-show", "v-dismiss"}},
                      ShowCase{"Interstitial", false, 1, {"i-show", "i-dismiss"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SandboxFixture, ShowWithNothingReadyDoesNothing) {
    ads->ShowRewardedVideo();
    ads->ShowInterstitial();
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(e.Find(SandboxAdMediation::kPanelName), nullptr);
    // Longer than the countdown, so a show that had started unseen would have time to report
    // something.
    Seconds(6);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SandboxFixture, ASecondShowWhileOneIsOnScreenIsIgnored) {
    LoadBoth();
    ads->ShowInterstitial();
    // Both kinds are in stock here, so it is the ad on screen that blocks this show, not a lack of
    // one.
    ads->ShowRewardedVideo();
    EXPECT_TRUE(ads->IsRewardedVideoReady()) << "the rewarded video is still in stock";
    ASSERT_TRUE(ClickClose());
    EXPECT_EQ(calls, (std::vector<std::string>{"i-show", "i-dismiss"}));
}

TEST_F(SandboxFixture, NoFillReportsAFailureAfterTheLoadTime) {
    // Set on the running service, after its construction, so the service must look at its own
    // options when it handles a load.
    ads->options.noFill = true;
    ads->LoadInterstitial();
    ads->LoadRewardedVideo();
    Seconds(1.1);
    // Both loads end in the same stretch of time and report in the order they were asked for.
    EXPECT_EQ(calls, (std::vector<std::string>{"i-fail:No fill", "v-fail:No fill"}));
    EXPECT_FALSE(ads->IsInterstitialReady());
    EXPECT_FALSE(ads->IsInterstitialLoading()) << "a failed load can be asked for again";
}
