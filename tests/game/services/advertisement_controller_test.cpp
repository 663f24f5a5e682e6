// The advertisement controller over the local ad service: what it stores, which events it
// raises in which order, and how it keeps one ad of each kind in stock.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/core/ControllerManager.h"
#include "game/services/AdServiceBinding.h"
#include "game/services/AdvertisementController.h"
#include "platform/ads/SandboxAdMediation.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;
using platform::SandboxAdMediation;

namespace {

// Runs the advertisement controller over the sandbox service, with a real key-value store in a
// temporary directory. The fixture puts both components on one inactive object, binds them,
// subscribes to the controller's events and then activates the object. Tests call the controller,
// advance real time and press the sandbox's close button, then compare the event list, the stored
// keys and the service's request counts. The clock helper gives whole UTC seconds, so that a
// stored time can be held between a reading before and one after.
std::int32_t NowUtc() {
    using namespace std::chrono;
    return static_cast<std::int32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// Member order matters here: destruction runs backwards, so the engine and its components go
// first, then the store, then the directory that holds the store's file.
struct AdControllerFixture : ::testing::Test {
    testing_support::TempDir dir{"orbit-ads"};
    std::unique_ptr<engine::KeyValueStore> store;
    engine::Engine e;
    SandboxAdMediation* service = nullptr;
    AdvertisementController* ads = nullptr;
    std::vector<std::string> events;

    AdControllerFixture() {
        store = std::move(engine::KeyValueStore::Open(dir.path() / "store.sqlite")).value();
        // Hands out a raw pointer while the fixture keeps ownership, so it has to be taken back
        // before the store is destroyed.
        engine::DeviceStore::Set(store.get());
        engine::GameObject* go = e.CreateGameObject("Registry");
        // Kept inactive until the binding and the subscriptions are in place, so that activation
        // finds the controller fully wired.
        go->SetActive(false);
        platform::AdSandboxOptions options;
        options.seed = 3;
        service = go->AddComponent<SandboxAdMediation>(options);
        ads = go->AddComponent<AdvertisementController>();
        StartAdService(*service, *ads, DefaultAdSettings());
        ads->OnInterstitialAdLoaded.Subscribe([this] { events.push_back("interstitial-loaded"); });
        ads->OnInterstitialAdOpened.Subscribe([this] { events.push_back("interstitial-opened"); });
        ads->OnInterstitialAdClosed.Subscribe([this] { events.push_back("interstitial-closed"); });
        ads->OnRewardedAdRewarded.Subscribe([this] { events.push_back("rewarded"); });
        ads->OnRewardedAdClosed.Subscribe([this] { events.push_back("rewarded-closed"); });
        go->SetActive(true);
    }
    // A destructor's body runs before the members are destroyed, so the shared pointer is cleared
    // while the store still exists and the next test cannot find a dangling one.
    ~AdControllerFixture() override { engine::DeviceStore::Set(nullptr); }

    void Seconds(double s) { e.AdvanceSeconds(s, 0.01); }
    bool ClickClose() {
        engine::GameObject* close = e.Find(SandboxAdMediation::kCloseButtonName);
        return close && close->GetComponent<engine::Button>()->Click();
    }
};

}  // namespace

TEST_F(AdControllerFixture, BothKindsAreInStockAboutASecondAfterTheFirstFrame) {
    e.Tick(0.01);
    EXPECT_FALSE(ads->IsRewardedVideoLoaded());
    Seconds(1.05);
    EXPECT_TRUE(ads->IsRewardedVideoLoaded());
    EXPECT_TRUE(ads->IsInterstitialVideoLoaded());
    const std::string interstitial = ads->loadedInterstitialProvider();
    // Proves that a network name stands before the suffix, and keeps the unsigned subtraction
    // below from wrapping round on a short string.
    ASSERT_GT(interstitial.size(), std::string("-Interstitial").size());
    // "-Interstitial" is 13 characters long and "-Rewarded" 9, so these substrings are exactly the
    // suffixes.
    EXPECT_EQ(interstitial.substr(interstitial.size() - 13), "-Interstitial");
    const std::string rewarded = ads->loadedRewardedProvider();
    ASSERT_GT(rewarded.size(), std::string("-Rewarded").size());
    EXPECT_EQ(rewarded.substr(rewarded.size() - 9), "-Rewarded");
    // Both kinds have loaded by now, yet the rewarded one raises none of the events subscribed to
    // here.
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial-loaded"}));
}

TEST_F(AdControllerFixture, TheInterstitialLoadedEventComesOneFrameAfterTheServiceCallback) {
    e.Tick(0.01);
    // Calls the controller's handler directly in place of the service, whose own load needs about
    // a second and cannot interfere within these two short frames.
    ads->OnInterstitialReady("Nebula", 2.5);
    EXPECT_TRUE(events.empty()) << "not inside the service's callback";
    EXPECT_EQ(ads->loadedInterstitialProvider(), "Nebula-Interstitial");
    e.Tick(0.01);
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial-loaded"}));
}

TEST_F(AdControllerFixture, ShowsWithNothingReadyOnlyWriteTheStoredKeys) {
    e.Tick(0.01);
    ASSERT_FALSE(ads->IsFirstInterstitialShown);
    // Read before the call, so the stored time must lie between this reading and the one taken in
    // the check.
    const std::int32_t before = NowUtc();
    ads->ShowInterstitial();
    EXPECT_TRUE(ads->IsFirstInterstitialShown) << "the menu offers no interstitial after this";
    EXPECT_FALSE(service->IsShowing());
    EXPECT_GE(store->GetInt("LastAdWatchTime"), before);
    EXPECT_LE(store->GetInt("LastAdWatchTime"), NowUtc());
    // A planted value tells a write of the empty string from no write at all, and the "missing"
    // default below tells it from a removed key.
    store->SetString("LastAdWatchName", "stale");
    ads->ShowRewardedVideo();
    EXPECT_TRUE(store->HasKey("LastAdWatchName"));
    EXPECT_EQ(store->GetString("LastAdWatchName", "missing"), "") << "no rewarded video was ever ready";
    EXPECT_FALSE(service->IsShowing());
    Seconds(6);
    // Counts one event instead of expecting an empty list, because the stock loads in these six
    // seconds and may raise its loaded event.
    EXPECT_EQ(std::count(events.begin(), events.end(), "rewarded-closed"), 0) << "no event follows";
}

struct RewardedCase {
    const char* name;
    double watchSeconds;
    std::vector<std::string> expected;
};

class RewardedFlow : public AdControllerFixture, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedFlow, TheRewardComesBeforeTheClosureOrNotAtAll) {
    // Covers the first frame as well as the one-second load.
    Seconds(1.1);
    events.clear();
    // Copied before the show, because the dismissal starts a new load that may bring another
    // network.
    const std::string provider = ads->loadedRewardedProvider();
    ads->ShowRewardedVideo();
    EXPECT_EQ(store->GetString("LastAdWatchName"), provider);
    ASSERT_TRUE(service->IsShowing());
    Seconds(GetParam().watchSeconds);
    ASSERT_TRUE(ClickClose());
    EXPECT_EQ(events, GetParam().expected);
    // The next video is asked for at the dismissal and ready a second later.
    EXPECT_FALSE(ads->IsRewardedVideoLoaded());
    Seconds(1.05);
    EXPECT_TRUE(ads->IsRewardedVideoLoaded());
}

// 5.2 s outlasts the sandbox's five-second countdown and earns the reward; 2 s does not, and the
// closure comes alone.
INSTANTIATE_TEST_SUITE_P(
    Ads, RewardedFlow,
    ::testing::Values(RewardedCase{"WatchedToTheEnd", 5.2, {"rewarded", "rewarded-closed"}},
                      RewardedCase{"ClosedEarly", 2, {"rewarded-closed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdControllerFixture, AnInterstitialOpensClosesAndIsReplaced) {
    Seconds(1.1);
    events.clear();
    const std::string provider = ads->loadedInterstitialProvider();
    ads->ShowInterstitial();
    EXPECT_EQ(store->GetString("LastAdWatchName"), provider);
    // No frame has passed since the show, so the opened event is raised within the call, unlike
    // the loaded event, which waits a frame.
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial-opened"}));
    ASSERT_TRUE(ClickClose());
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial-opened", "interstitial-closed"}));
    Seconds(1.05);
    EXPECT_TRUE(ads->IsInterstitialVideoLoaded());
    // The loaded event comes last, after the closure, which shows that the replacement was loaded
    // afterwards.
    EXPECT_EQ(events.back(), "interstitial-loaded");
}

TEST_F(AdControllerFixture, FailedLoadsAreAskedForAgainEverySecondUntilTheyFill) {
    service->options.noFill = true;
    e.Tick(0.01);
    Seconds(4.5);  // load 1 s, wait 1 s, load 1 s, wait 1 s...
    // Requests fall at about 0, 2 and 4 s, which makes three by 4.5 s. The lower bound leaves room
    // for frames that add a little to each round.
    EXPECT_GE(service->rewardedLoadRequests(), 2);
    EXPECT_LE(service->rewardedLoadRequests(), 3);
    EXPECT_EQ(service->interstitialLoadRequests(), service->rewardedLoadRequests());
    EXPECT_FALSE(ads->IsRewardedVideoLoaded());
    service->options.noFill = false;
    // A full retry wait and a full load take 2 s together, so 2.1 s is enough even if a wait has
    // just begun.
    Seconds(2.1);
    EXPECT_TRUE(ads->IsRewardedVideoLoaded());
    EXPECT_TRUE(ads->IsInterstitialVideoLoaded());
    const int settled = service->rewardedLoadRequests();
    // At a round of 2 s, a retry still running would have asked again at least twice in this time.
    Seconds(5);
    EXPECT_EQ(service->rewardedLoadRequests(), settled) << "nothing more is asked for while one is in stock";
}

TEST(AdvertisingInTheGame, TheRegistryCarriesTheControllerOverTheSandbox) {
    testing_support::HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    auto* ads = ControllerManager::Instance()->AdvertisementController;
    ASSERT_NE(ads, nullptr);
    // The controller must hold a service too; without one the stock below could not fill.
    ASSERT_NE(ads->AdService, nullptr);
    game.Seconds(1.2);
    EXPECT_TRUE(ads->IsRewardedVideoLoaded());
    EXPECT_TRUE(ads->IsInterstitialVideoLoaded());
}
