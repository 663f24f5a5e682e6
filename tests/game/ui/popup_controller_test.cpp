// The popup manager with the game's popup list: one popup at a time, the backdrop, real-time
// animations, requests that arrive while a popup is still closing, and every way in.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/gameplay/LevelEndPopup.h"
#include "game/gameplay/PauseGamePopup.h"
#include "game/scenes/RegistryParts.h"
#include "game/social/FacebookAlertPopup.h"
#include "game/social/NicknamePopup.h"
#include "game/ui/PopupController.h"
#include "game/ui/RateUsPopup.h"
#include "game/ui/RewardedPopup.h"

using namespace orbit;

namespace {

// A popup that counts how often it is destroyed.
class CountingPopup : public LevelEndPopup {
public:
    // Not owned. It stays null until the fixture's template sets it, after the component has been
    // added, so OnDestroy checks it first.
    std::map<std::string, int>* destroyed = nullptr;
    // Counts under the object's name, which is the short one the fixture's template gave it:
    // "Settings", not "SettingsPopup". The first count for a name starts from zero.
    void OnDestroy() override {
        if (destroyed) ++(*destroyed)[gameObject()->name];
    }
};

// Runs the controller on the game's popup list with five templates swapped, so that tests can tell
// from the two tallies which popups were really made and which were destroyed, and how often.
struct PopupFixture : ::testing::Test {
    engine::Engine e;
    PopupController* popups = nullptr;
    std::map<std::string, int> made, destroyed;

    PopupFixture() {
        auto* go = e.CreateGameObject("Registry");
        popups = go->AddComponent<PopupController>();
        popups->PopupCanvas =
            e.CreateUIObject("PopupCanvas", go->transform())->AddComponent<engine::Canvas>();
        popups->DarkImage =
            e.CreateUIObject("Dark", popups->PopupCanvas->transform())->AddComponent<engine::Image>();
        // The backdrop starts hidden, so a test that finds it shown knows that opening a popup
        // turned it on.
        popups->DarkImage->gameObject()->SetActive(false);
        // The game's own popups, some of them made by counting stand-ins.
        InstallPopupTemplates(e, *popups);
        PopupRegistry& registry = popups->registry();
        // SetTemplate refuses a name that is not registered, so the game's list has to be
        // installed before these swaps. Only the maker changes: the popup keeps its registered
        // name, style and set-up, while the object it makes gets the short name.
        EXPECT_TRUE(registry.SetTemplate(popups::kSettingsPopup.name, Template("Settings")));
        EXPECT_TRUE(registry.SetTemplate(popups::kLeaderboardPopup.name, Template("Leaderboard")));
        EXPECT_TRUE(registry.SetTemplate(popups::kSocialPopup.name, Template("Social")));
        EXPECT_TRUE(registry.SetTemplate(popups::kRankInfoPopup.name, Template("RankInfo")));
        // This popup's set-up takes a level number and needs a LevelEndPopup, which is why
        // CountingPopup derives from that class. The other four swapped popups are opened without
        // values, so the same class serves them too.
        EXPECT_TRUE(registry.SetTemplate(popups::kLevelSuccessPopup.name, Template("Success")));
        e.Tick(0.016);
    }

    // Returns a maker and makes nothing yet. The tally goes up when the controller runs the maker,
    // so a count of 0 in made proves that a requested popup was never built.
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

    // Reads the backdrop object's own active flag, the one the constructor clears.
    bool BackdropShown() const { return popups->DarkImage->gameObject()->activeSelf(); }
    // An empty string means no popup is active. A popup that is still playing its closing
    // animation counts as active and is named here.
    std::string Active() const {
        return popups->activePopup() ? popups->activePopup()->gameObject()->name : "";
    }
    // Real seconds with the game paused: popup animations must not care.
    void RealSeconds(double s) {
        // The time scale is not put back, so the game stays paused for the rest of the test once
        // this has been called.
        e.time.timeScale = 0;
        // Steps of 0.01 s let animations run frame by frame; 0.3 s is about thirty frames.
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
    // No frame has run since the Show call, so this is the scale the popup is given on opening,
    // before its animation moves it.
    EXPECT_EQ(p->transform()->localScale, engine::Vec3::Zero()) << "it scales in from nothing";
    // Long enough for the opening to finish, so scale and alpha are both compared with their end
    // value of 1.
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
    // Nineteen steps of 0.01 s cover the first 0.19 s of the close. The backdrop is checked after
    // each one, because a flicker between the two popups would not show in a check at the end.
    for (int i = 0; i < 19; ++i) {
        RealSeconds(0.01);
        EXPECT_TRUE(BackdropShown());
    }
    // Brings the total to 0.21 s, by which time the old popup must have closed and the waiting one
    // must have opened without another request.
    RealSeconds(0.02);
    EXPECT_EQ(Active(), "Leaderboard");
    EXPECT_TRUE(BackdropShown());
    // The count is read one frame after the switch, which leaves room for a destroy that is
    // carried out later than the close itself.
    e.Tick(0.01);
    EXPECT_EQ(destroyed["Settings"], 1);
}

TEST_F(PopupFixture, ClosingWithTheBackdropRunsTheCallbackAfterTheAnimation) {
    popups->ShowSettingsPopup();
    RealSeconds(0.3);
    int calls = 0;
    popups->CloseActivePopup(true, [&] { ++calls; });
    // The callback must not run inside the call that starts the close; it is due only when the
    // animation has ended, here within 0.25 s.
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
    // No frame has been advanced, so with nothing to animate the callback must have run before
    // CloseActivePopup returned.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(BackdropShown()) << "the backdrop is not touched when nothing is open";
    popups->CloseActivePopupImmediate([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(BackdropShown());
    // An empty callback has to be accepted with nothing open as well; the check is simply that the
    // call returns.
    popups->CloseActivePopupImmediate(nullptr);
}

TEST_F(PopupFixture, ImmediateCloseRemovesThePopupAndTheBackdropAtOnce) {
    int closeCalls = 0;
    popups->ShowSettingsPopup();
    // Both closes come in the same frame as the opening, so the immediate one meets a popup whose
    // animated close has been asked for but has not moved yet.
    popups->CloseActivePopup(true, [&] { ++closeCalls; });  // closing...
    popups->CloseActivePopupImmediate(nullptr);             // ...overtaken by a scene change
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_FALSE(BackdropShown());
    // Waits well past the length of a close. If the overtaken animation were still running, it
    // would end in this time and raise closeCalls.
    RealSeconds(0.5);
    EXPECT_EQ(closeCalls, 0) << "an immediate close invokes no popup callback";
    // Two closes were asked for, but the popup may be destroyed only once.
    EXPECT_EQ(destroyed["Settings"], 1);
}

TEST_F(PopupFixture, RequestsDuringTheCloseAreMergedAndTheLastOneWins) {
    popups->ShowSettingsPopup();
    RealSeconds(0.3);
    // Starts the close of Settings. Social is asked for 0.05 s into it and Success at 0.10 s, both
    // before the close is over, so each request replaces the one waiting.
    popups->ShowLeaderboardPopup();
    RealSeconds(0.05);
    popups->ShowSocialPopup();
    RealSeconds(0.05);
    popups->ShowLevelSuccessPopup(12);
    RealSeconds(0.5);
    EXPECT_EQ(Active(), "Success");
    // The replaced requests must not even build their popup. A name missing from the tally reads
    // as 0.
    EXPECT_EQ(made["Leaderboard"], 0);
    EXPECT_EQ(made["Social"], 0);
    EXPECT_EQ(destroyed["Settings"], 1) << "closed and destroyed once";
    auto* success = dynamic_cast<LevelEndPopup*>(popups->activePopup());
    ASSERT_NE(success, nullptr);
    // The level travels with the waiting request: the 12 given during the close must still reach
    // the popup when it is finally made.
    EXPECT_EQ(success->arrangedLevel(), 12) << "the set-up ran before it opened";
    EXPECT_TRUE(BackdropShown());
}

TEST_F(PopupFixture, TheRankInfoPageOpensAtFullSizeWithoutBackdrop) {
    popups->ShowRankInfoPage();
    EXPECT_EQ(Active(), "RankInfo");
    EXPECT_FALSE(BackdropShown());
    // Checked before any frame has run: a page has its full scale from the start, where a modal
    // popup starts at zero.
    EXPECT_EQ(popups->activePopup()->transform()->localScale, engine::Vec3::One());
    RealSeconds(0.3);
    EXPECT_EQ(popups->activePopup()->transform()->localScale, engine::Vec3::One()) << "fade only";
}

TEST_F(PopupFixture, OpeningByNameTakesOnlyAPopupThatNeedsNothingAndHasATemplate) {
    // Registered but without a template, so that the refusal below comes from the missing template
    // and not from an unknown name.
    ASSERT_TRUE(popups->registry().Add(PopupRegistration{"Unbuilt", nullptr, nullptr}));
    // OpenByName answers with the reason for a refusal, and with an empty string when the popup
    // was opened.
    EXPECT_EQ(popups->OpenByName("Nowhere"), "no popup is registered as 'Nowhere'");
    EXPECT_EQ(popups->OpenByName(popups::kLevelSuccessPopup.name),
              "'LevelSuccessPopup' takes values on opening");
    EXPECT_EQ(popups->OpenByName("Unbuilt"), "'Unbuilt' has no template in this build");
    EXPECT_FALSE(popups->IsPopupActive()) << "a refused name opens nothing";
    // Cleared so that the breadcrumb read below can only come from the opening by name.
    engine::Breadcrumbs::Clear();
    EXPECT_EQ(popups->OpenByName(popups::kSettingsPopup.name), "");
    EXPECT_EQ(Active(), "Settings");
    EXPECT_TRUE(BackdropShown());
    EXPECT_EQ(engine::Breadcrumbs::Recent().front(), "ShowSettingsPopup") << "as its Show method leaves";
}

TEST_F(PopupFixture, APopupWithoutTemplateEndsQuietly) {
    // A null template takes away the maker but leaves the popup registered, so this is the case of
    // a known popup that cannot be built.
    popups->registry().SetTemplate(popups::kComingSoonPopup.name, nullptr);
    popups->ShowComingSoonPopup();
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_FALSE(BackdropShown());
    popups->TriggerOpenStore();  // nobody listens: nothing happens
}

namespace {

// Every way in, against the game's own popup list and templates: the breadcrumb and the template
// name the game has always used, whether the popup is built, and that what the opener passed
// reached the popup. (The one popup that opens as a page is not built; the fixture above opens it.)
struct ShowCase {
    using Show = std::function<void(PopupController&, int& called)>;
    using Passed = std::function<void(Popup&, const int& called)>;
    // A case that leaves out built expects no popup and a warning that names the template. One
    // that leaves out passed has nothing handed over to check.
    ShowCase(const char* breadcrumb, const char* popup, Show show, bool built = false,
             Passed passed = nullptr)
        : breadcrumb(breadcrumb),
          popup(popup),
          show(std::move(show)),
          built(built),
          passed(std::move(passed)) {}

    const char* breadcrumb;
    const char* popup;  // the template name, which the popup object is named after
    Show show;
    bool built;
    Passed passed;  // checks that what the opener passed arrived
};

// Calls the callback the popup was handed, which counts when it is the opener's.
template <class T>
void CallsBack(Popup& popup, std::function<void()> T::*callback, const int& called) {
    // The member pointer lets one helper serve popups that keep their callback in different
    // fields. A failed ASSERT returns from this helper only, and the test goes on.
    auto* typed = dynamic_cast<T*>(&popup);
    ASSERT_NE(typed, nullptr);
    // Calling an empty std::function throws, so a callback that was never handed over is reported
    // here instead.
    ASSERT_TRUE(typed->*callback);
    (typed->*callback)();
    // The opener's lambda raises this counter from 0 to 1. Any other callback stored in the field
    // would leave it at 0.
    EXPECT_EQ(called, 1);
}

const std::vector<ShowCase>& ShowCases() {
    using PC = PopupController;
    static const std::vector<ShowCase> cases = {
        {"ShowRateUsPopup", "RateUsPopup", [](PC& p, int& c) { p.ShowRateUsPopup([&c] { ++c; }); }, true,
         [](Popup& p, const int& c) { CallsBack(p, &RateUsPopup::_onComplete, c); }},
        {"ShowSuggestionPopup", "SuggestionPopup", [](PC& p, int&) { p.ShowSuggestionPopup(); }, true},
        {"ShowNicknamePopup", "NicknamePopup", [](PC& p, int& c) { p.ShowNicknamePopup([&c] { ++c; }); },
         true, [](Popup& p, const int& c) { CallsBack(p, &NicknamePopup::_onClose, c); }},
        {"ShowNoConnectionPopup", "NoConnectionPopup", [](PC& p, int&) { p.ShowNoConnectionPopup(); }, true},
        {"ShowSettingsPopup", "SettingsPopup", [](PC& p, int&) { p.ShowSettingsPopup(); }, true},
        {"ShowDevPagePopup", "DevPagePopup", [](PC& p, int&) { p.ShowDevPagePopup(); }, true},
        {"ShowLeaderboardPopup", "LeaderboardPopup", [](PC& p, int&) { p.ShowLeaderboardPopup(); }, true},
        {"ShowSocialPopup", "SocialPopup", [](PC& p, int&) { p.ShowSocialPopup(); }, true},
        {"ShowFacebookAlertPopup", "FacebookAlertPopup",
         [](PC& p, int&) { p.ShowFacebookAlertPopup("token", "user", "password", "nick", 40); }, true,
         [](Popup& p, const int&) {
             // A cast to a reference throws on the wrong type, so no null check is needed here.
             auto& alert = dynamic_cast<FacebookAlertPopup&>(p);
             EXPECT_EQ(alert.NicknameText->text, "nick");
             // The trophies are passed as the number 40 and must arrive as text.
             EXPECT_EQ(alert.TrophyText->text, "40");
         }},
        {"ShowGDPRPopup", "GDPRPopup", [](PC& p, int&) { p.ShowGDPRPopup(); }, true},
        {"ShowNoGoldWarningPopup", "NoGoldWarningPopup", [](PC& p, int&) { p.ShowNoGoldWarningPopup(); },
         true},
        {"ShowLevelFailedPopup", "LevelFailedPopup", [](PC& p, int&) { p.ShowLevelFailedPopup(); }, true},
        {"ShowLevelSuccessPopup", "LevelSuccessPopup", [](PC& p, int&) { p.ShowLevelSuccessPopup(37); }, true,
         [](Popup& p, const int&) {
             auto* success = dynamic_cast<LevelEndPopup*>(&p);
             ASSERT_NE(success, nullptr);
             EXPECT_EQ(success->arrangedLevel(), 37);
             ASSERT_NE(success->LevelClearText, nullptr);
             EXPECT_EQ(success->LevelClearText->text, "LEVEL 37\nCLEAR");
         }},
        {"ShowNewLevelsComingSoonPopup", "NewLevelsComingSoonPopup",
         [](PC& p, int&) { p.ShowNewLevelsComingSoonPopup(); }, true},
        {"ShowPauseGamePopup", "PauseGamePopup", [](PC& p, int& c) { p.ShowPauseGamePopup([&c] { ++c; }); },
         true, [](Popup& p, const int& c) { CallsBack(p, &PauseGamePopup::_onClose, c); }},
        {"ShowComingSoonPopup", "ComingSoonPopup", [](PC& p, int&) { p.ShowComingSoonPopup(); }, true},
        {"ShowRewardedPopup", "RewardedPopup", [](PC& p, int& c) { p.ShowRewardedPopup([&c] { ++c; }); },
         true, [](Popup& p, const int& c) { CallsBack(p, &RewardedPopup::_onRewardedWatched, c); }},
        // The rank page's way in has always been named for a page, its breadcrumb for the popup.
        {"ShowRankInfoPopup", "RankInfoPopup", [](PC& p, int&) { p.ShowRankInfoPage(); }, true},
    };
    return cases;
}

bool AnyError(const engine::LogCapture& log) {
    for (const auto& line : log.lines())
        if (line.channel == engine::LogChannel::Error) return true;
    return false;
}

// Same scene as PopupFixture but with no template swapped, so the objects carry the names from the
// list and the popups have their real fields and texts.
struct GamePopupsFixture : ::testing::Test {
    engine::Engine e;
    PopupController* popups = nullptr;

    GamePopupsFixture() {
        auto* go = e.CreateGameObject("Registry");
        popups = go->AddComponent<PopupController>();
        popups->PopupCanvas =
            e.CreateUIObject("PopupCanvas", go->transform())->AddComponent<engine::Canvas>();
        popups->DarkImage =
            e.CreateUIObject("Dark", popups->PopupCanvas->transform())->AddComponent<engine::Image>();
        popups->DarkImage->gameObject()->SetActive(false);
        InstallPopupTemplates(e, *popups);
    }
};

}  // namespace

TEST_F(GamePopupsFixture, EveryWayInKeepsItsBreadcrumbAndTemplateAndHandsOnWhatItIsGiven) {
    for (const ShowCase& c : ShowCases()) {
        SCOPED_TRACE(c.breadcrumb);
        // Breadcrumbs, log capture and counter start afresh for each case, so nothing left by the
        // case before can satisfy or fail a check.
        engine::Breadcrumbs::Clear();
        engine::LogCapture log;
        // The opener's callback refers to this variable, which lives for one round; the popup
        // holding it is closed before the round ends.
        int called = 0;
        c.show(*popups, called);

        const std::vector<std::string> crumbs = engine::Breadcrumbs::Recent();
        ASSERT_FALSE(crumbs.empty());
        EXPECT_EQ(crumbs.front(), c.breadcrumb);
        EXPECT_FALSE(AnyError(log)) << "registered, and made the kind of popup its set-up is for";
        if (!c.built) {
            EXPECT_FALSE(popups->IsPopupActive());
            EXPECT_TRUE(
                log.Contains(engine::LogChannel::Warning, std::string("No popup template for ") + c.popup));
            continue;
        }
        ASSERT_TRUE(popups->IsPopupActive());
        Popup& popup = *popups->activePopup();
        EXPECT_EQ(popup.gameObject()->name, c.popup);
        // The style comes from the registry, so a popup whose registration changes between modal
        // and page is checked by the right rule without touching the list of cases.
        const bool page = popups->registry().Find(c.popup)->style == PopupStyle::Page;
        EXPECT_EQ(popups->DarkImage->gameObject()->activeSelf(), !page) << "over the backdrop unless a page";
        if (c.passed) c.passed(popup, called);
        // Closed at once so that the next case opens its popup straight away. Over an open popup,
        // its Show call would have to wait for the close animation.
        popups->CloseActivePopupImmediate(nullptr);
        e.Tick(0.016);
    }
}
