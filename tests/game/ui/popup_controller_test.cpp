// The popup manager: one popup at a time, the backdrop, real-time animations, and requests
// that arrive while a popup is still closing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/gameplay/LevelEndPopup.h"
#include "game/ui/PopupController.h"

using namespace orbit;

namespace {

// A popup that counts how often it is destroyed.
class CountingPopup : public LevelEndPopup {
public:
    std::map<std::string, int>* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed) ++(*destroyed)[gameObject()->name];
    }
};

struct PopupFixture : ::testing::Test {
    engine::Engine e;
    PopupController* popups = nullptr;
    std::map<std::string, int> made, destroyed;

    PopupFixture() {
        auto* go = e.CreateGameObject("Registry");
        popups = go->AddComponent<PopupController>();
        popups->PopupCanvas = e.CreateUIObject("PopupCanvas", go->transform())->AddComponent<engine::Canvas>();
        popups->DarkImage = e.CreateUIObject("Dark", popups->PopupCanvas->transform())->AddComponent<engine::Image>();
        popups->DarkImage->gameObject()->SetActive(false);
        popups->SettingsPopup = Template("Settings");
        popups->LeaderboardPopup = Template("Leaderboard");
        popups->SocialPopup = Template("Social");
        popups->RankInfoPopup = Template("RankInfo");
        popups->LevelSuccessPopup = Template("Success");
        e.Tick(0.016);
    }

    PopupTemplate Template(const std::string& name) {
        return [this, name](engine::Transform* parent) -> Popup* {
            ++made[name];
            auto* go = e.CreateUIObject(name, parent);
            go->AddComponent<engine::CanvasGroup>();
            auto* p = go->AddComponent<CountingPopup>();
            p->destroyed = &destroyed;
            return p;
        };
    }

    bool BackdropShown() const { return popups->DarkImage->gameObject()->activeSelf(); }
    std::string Active() const { return popups->activePopup() ? popups->activePopup()->gameObject()->name : ""; }
    // Real seconds with the game paused: popup animations must not care.
    void RealSeconds(double s) {
        e.time.timeScale = 0;
        e.AdvanceSeconds(s, 0.01);
    }
};

}  // namespace

TEST_F(PopupFixture, OpeningWithNothingOpenShowsItInTheSameFrameWithTheBackdrop) {
    popups->ShowSettingsPopup();
    EXPECT_EQ(Active(), "Settings");
    EXPECT_TRUE(BackdropShown());
    EXPECT_TRUE(popups->IsPopupActive());
    Popup* p = popups->activePopup();
    EXPECT_EQ(p->transform()->localScale, engine::Vec3::Zero()) << "it scales in from nothing";
    RealSeconds(0.3);
    EXPECT_NEAR(p->transform()->localScale.x, 1, 1e-6);
    EXPECT_NEAR(p->gameObject()->GetComponent<engine::CanvasGroup>()->alpha, 1, 1e-6);
}

TEST_F(PopupFixture, OpeningOverAnotherClosesItFirstAndKeepsTheBackdrop) {
    popups->ShowSettingsPopup();
    RealSeconds(0.3);
    popups->ShowLeaderboardPopup();
    EXPECT_EQ(Active(), "Settings") << "the old popup stays active while it closes";
    EXPECT_TRUE(popups->IsPopupActive());
    for (int i = 0; i < 19; ++i) {
        RealSeconds(0.01);
        EXPECT_TRUE(BackdropShown());
    }
    RealSeconds(0.02);
    EXPECT_EQ(Active(), "Leaderboard");
    EXPECT_TRUE(BackdropShown());
    e.Tick(0.01);
    EXPECT_EQ(destroyed["Settings"], 1);
}

TEST_F(PopupFixture, ClosingWithTheBackdropRunsTheCallbackAfterTheAnimation) {
    popups->ShowSettingsPopup();
    RealSeconds(0.3);
    int calls = 0;
    popups->CloseActivePopup(true, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    RealSeconds(0.25);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(BackdropShown());
    EXPECT_FALSE(popups->IsPopupActive());
}

TEST_F(PopupFixture, ClosingWithNothingOpenOnlyRunsTheCallback) {
    popups->DarkImage->gameObject()->SetActive(true);  // left shown by an earlier close
    int calls = 0;
    popups->CloseActivePopup(true, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(BackdropShown()) << "the backdrop is not touched when nothing is open";
    popups->CloseActivePopupImmediate([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(BackdropShown());
    popups->CloseActivePopupImmediate(nullptr);
}

TEST_F(PopupFixture, ImmediateCloseRemovesThePopupAndTheBackdropAtOnce) {
    int closeCalls = 0;
    popups->ShowSettingsPopup();
    popups->CloseActivePopup(true, [&] { ++closeCalls; });  // closing...
    popups->CloseActivePopupImmediate(nullptr);                // ...overtaken by a scene change
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_FALSE(BackdropShown());
    RealSeconds(0.5);
    EXPECT_EQ(closeCalls, 0) << "an immediate close invokes no popup callback";
    EXPECT_EQ(destroyed["Settings"], 1);
}

TEST_F(PopupFixture, RequestsDuringTheCloseAreMergedAndTheLastOneWins) {
    popups->ShowSettingsPopup();
    RealSeconds(0.3);
    popups->ShowLeaderboardPopup();
    RealSeconds(0.05);
    popups->ShowSocialPopup();
    RealSeconds(0.05);
    popups->ShowLevelSuccessPopup(12);
    RealSeconds(0.5);
    EXPECT_EQ(Active(), "Success");
    EXPECT_EQ(made["Leaderboard"], 0);
    EXPECT_EQ(made["Social"], 0);
    EXPECT_EQ(destroyed["Settings"], 1) << "closed and destroyed once";
    auto* success = dynamic_cast<LevelEndPopup*>(popups->activePopup());
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->arrangedLevel(), 12) << "the set-up ran before it opened";
    EXPECT_TRUE(BackdropShown());
}

TEST_F(PopupFixture, TheRankInfoPageOpensAtFullSizeWithoutBackdrop) {
    popups->ShowRankInfoPage();
    EXPECT_EQ(Active(), "RankInfo");
    EXPECT_FALSE(BackdropShown());
    EXPECT_EQ(popups->activePopup()->transform()->localScale, engine::Vec3::One());
    RealSeconds(0.3);
    EXPECT_EQ(popups->activePopup()->transform()->localScale, engine::Vec3::One()) << "fade only";
}

TEST_F(PopupFixture, APopupWithoutTemplateEndsQuietly) {
    popups->ShowComingSoonPopup();
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_FALSE(BackdropShown());
    popups->TriggerOpenStore();  // nobody listens: nothing happens
}
