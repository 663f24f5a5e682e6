// The settings, consent, feedback, connection-error and not-enough-gold popups and the
// forced-update screen in the booted game: what each button does, what it stores and opens,
// and what a player can and cannot press.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/log/Breadcrumbs.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "game/backend/NetworkController.h"
#include "game/core/ClientSettings.h"
#include "game/core/ControllerManager.h"
#include "game/core/PlatformServices.h"
#include "game/editor/LevelDesignerSceneController.h"
#include "game/look/Palette.h"
#include "game/profile/ConfigController.h"
#include "game/profile/SettingsController.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/UserController.h"
#include "game/social/MatchMakingController.h"
#include "game/ui/NoConnectionPopup.h"
#include "game/ui/PopupController.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/SuggestionPopup.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/links/LinkOpener.h"
#include "platform/net/NetworkReachability.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;
using testing_support::HeadlessGame;

namespace {

// Looked up on each call and not kept, because every test boots a game of its own.
PopupController* Popups() {
    return ControllerManager::Instance()->PopupController;
}

std::string OpenPopupName() {
    Popup* p = Popups()->activePopup();
    // With no popup open the name is empty, so the waiting loops can compare it on every frame
    // without a null check.
    return p ? p->gameObject()->name : std::string();
}

// The click goes through the event system and not straight to the button, so a button covered by
// the update screen refuses it. The forced-update test relies on this.
bool Click(HeadlessGame& game, const std::string& name) {
    return game.engine().Extension<engine::EventSystem>().ClickByName(name);
}

// Clicks a button and runs frames until the popup is open (its first frame has run).
void ClickInto(HeadlessGame& game, const std::string& button, const std::string& popup) {
    // A failed assert leaves only this helper and not the calling test, so the button or popup
    // name is printed to show which step went wrong.
    ASSERT_TRUE(Click(game, button)) << button;
    ASSERT_TRUE(game.app().RunUntil([&] { return OpenPopupName() == popup; }, 120)) << popup;
    game.Seconds(0.5);  // the opening animation
}

template <class T>
T* Component(HeadlessGame& game, const std::string& object) {
    // Null when the object is not found or does not carry the component.
    engine::GameObject* go = game.engine().Find(object);
    return go ? go->GetComponent<T>() : nullptr;
}

// Links are recorded for the life of the object.
struct RecordedLinks {
    // The recorder is shared with the platform layer, so the test can read the opened links
    // through its own pointer. The destructor withdraws it, which keeps one test's links out of
    // the next.
    std::shared_ptr<platform::RecordingLinkOpener> links = std::make_shared<platform::RecordingLinkOpener>();
    RecordedLinks() { platform::UseLinks(links); }
    ~RecordedLinks() { platform::UseLinks(nullptr); }
};

// The engine's analytics events, kept in memory.
struct RecordingSink : platform::AnalyticsSink {
    std::vector<std::pair<std::string, std::string>> events;  // name, parameters as JSON
    void LogEvent(const std::string& name, const platform::EventParameters& parameters) override {
        // Parameters are turned into text when the event arrives, so a test can compare them as
        // one string.
        std::string json;
        platform::AppendParametersJson(json, parameters);
        events.emplace_back(name, json);
    }
};

// A mixer that notes each sound it starts with the master volume in force at that moment.
struct RecordingMixer : engine::AudioBackend {
    struct Started {
        std::string clip;
        float master;
    };
    std::vector<Started> started;
    float master = 1;
    int voices = 0;
    const char* name() const override { return "recording"; }
    // What is noted is the master volume and not the sound's own volume, which is ignored. Handles
    // count up from 1, and a null clip is recorded under an empty name.
    int Start(const engine::AudioClipPtr& clip, float, bool) override {
        started.push_back({clip ? clip->name : std::string(), master});
        return ++voices;
    }
    void SetVolume(int, float) override {}
    void Stop(int) override {}
    // No sound ever reports that it is playing, so to the audio system each one looks finished as
    // soon as it is started.
    bool IsPlaying(int) const override { return false; }
    void SetMasterVolume(float volume) override { master = volume; }
    int Count(const std::string& clip) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Started& s : started) n += s.clip == clip;
        return n;
    }
};

// A booted game on its own device whose engine analytics are recorded, in the menu.
struct MenuFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the game is gone before the directory holding its
    // store is removed.
    testing_support::TempDir dir{"orbit-shell"};
    std::shared_ptr<RecordingSink> analytics = std::make_shared<RecordingSink>();
    std::unique_ptr<HeadlessGame> game;

    void SetUp() override {
        // The sink is registered for the directory before a game is built on the same path, so
        // events from the boot onwards reach it.
        PlatformServices::ForDataDirectory(dir.path()).engineAnalytics = analytics;
        game = std::make_unique<HeadlessGame>(dir.str());
        ASSERT_TRUE(game->RunUntilScene("MenuScene"));
        game->Seconds(1);
    }
    // The whole parameter text has to match: Clicked("audio") looks for {"clickableName":"audio"},
    // and an event with one more parameter would not count.
    bool Clicked(const std::string& name) const {
        for (const auto& [event, parameters] : analytics->events)
            if (event == "clicked" && parameters == R"({"clickableName":")" + name + "\"}") return true;
        return false;
    }
};

}  // namespace

// ---- Settings ----

TEST_F(MenuFixture, TheMenusSettingsButtonOpensSettingsAndCloseClosesThem) {
    ClickInto(*game, "SettingsButton", "SettingsPopup");
    // Reset reads as the destructive one: red under a white label, unlike its dark neighbours.
    EXPECT_EQ(Component<engine::Image>(*game, "SettingsResetButton")->color, palette::kDanger);
    EXPECT_EQ(Component<engine::Text>(*game, "SettingsResetButtonLabel")->color, palette::kText);
    EXPECT_EQ(Component<engine::Image>(*game, "SettingsSupportButton")->color, palette::kPanelLight);
    EXPECT_TRUE(Click(*game, "SettingsCloseButton"));
    // The popup does not vanish with the click, so up to 60 frames are given for it to close.
    ASSERT_TRUE(game->app().RunUntil([] { return !Popups()->IsPopupActive(); }, 60));
    EXPECT_FALSE(Popups()->DarkImage->gameObject()->activeSelf()) << "the backdrop goes with it";
}

TEST_F(MenuFixture, MuteSilencesTheMixerAndTheNextFramesSoundIsHeardOnlyWhenUnmuting) {
    auto& audio = game->engine().Extension<engine::AudioSystem>();
    audio.UseBackend(std::make_unique<RecordingMixer>());
    // The audio system owns the mixer after the line above, and this is a borrowed reference to
    // it. The cast is valid because that very type was just installed.
    auto& mixer = static_cast<RecordingMixer&>(audio.backend());
    ClickInto(*game, "SettingsButton", "SettingsPopup");
    auto* popup = dynamic_cast<SettingsPopup*>(Popups()->activePopup());
    ASSERT_NE(popup, nullptr);
    SettingsController* settings = ControllerManager::Instance()->SettingsController;
    ASSERT_FALSE(settings->IsAudioMuted());
    // The picture shows the present state and not what a press would do: the sound-on sprite while
    // sound is on.
    EXPECT_EQ(popup->MuteImage->sprite, popup->UnMuteSprite);

    struct Step {
        bool muted;
        float master;
        const char* sprite;
    };
    // The order matters, because one button toggles the setting. Starting from the unmuted state
    // asserted above, the first press has to mute and the second to unmute.
    for (const Step step : {Step{true, 0.f, "icon-sound-off"}, Step{false, 1.f, "icon-sound-on"}}) {
        SCOPED_TRACE(step.muted ? "mute" : "unmute");
        // Counted anew in each round, so sounds started earlier, such as while the popup opened,
        // do not disturb the check for exactly one more.
        const int before = mixer.Count("Open");
        ASSERT_TRUE(Click(*game, "SettingsAudioButton"));
        EXPECT_EQ(settings->IsAudioMuted(), step.muted);
        EXPECT_EQ(mixer.master, step.master) << "the mixer follows the setting at once";
        EXPECT_EQ(popup->MuteImage->sprite, step.sprite);
        EXPECT_EQ(mixer.Count("Open"), before) << "the sound waits for the next frame";
        game->app().Frame();
        ASSERT_EQ(mixer.Count("Open"), before + 1);
        // Started with the new setting in force: silent after muting, heard after unmuting.
        EXPECT_EQ(mixer.started.back().master, step.master);
        // The setting is already in the store one frame after the press, without the popup being
        // closed.
        EXPECT_EQ(game->app().store()->GetString("settings"),
                  step.muted ? R"({"IsAudioMuted":true})" : R"({"IsAudioMuted":false})");
    }
    EXPECT_TRUE(Clicked("audio"));
}

TEST_F(MenuFixture, SupportWritesANewMailToTheSupportAddress) {
    RecordedLinks recorded;
    ClickInto(*game, "SettingsButton", "SettingsPopup");
    ASSERT_TRUE(Click(*game, "SettingsSupportButton"));
    ASSERT_EQ(recorded.links->opened.size(), 1u);
    // The first check ties the link to the client settings, the second pins the address itself, so
    // changing the setting alone makes this test fail.
    EXPECT_EQ(recorded.links->opened[0], "mailto:" + GetClientSettings()->SupportEmail);
    EXPECT_EQ(recorded.links->opened[0], "mailto:support@orbitrush.example");
    EXPECT_TRUE(Clicked("support"));
    EXPECT_EQ(OpenPopupName(), "SettingsPopup") << "the settings stay open";
}

TEST_F(MenuFixture, TheDesignersButtonsOpenTheEditorSceneAndTheDeveloperPage) {
    ClickInto(*game, "SettingsButton", "SettingsPopup");
    // Cleared right before the press, so the entry looked for below can only come from this
    // button.
    engine::Breadcrumbs::Clear();
    ASSERT_TRUE(Click(*game, "SettingsDevPageButton"));
    const auto crumbs = engine::Breadcrumbs::Recent();
    EXPECT_NE(std::find(crumbs.begin(), crumbs.end(), "ShowDevPagePopup"), crumbs.end());
    game->Seconds(1);

    // The developer page may or may not have replaced the settings. Either way they are open again
    // before the next button is pressed.
    if (OpenPopupName() != "SettingsPopup") {
        Popups()->ShowSettingsPopup();
        game->Seconds(1);
    }
    // The value is static and outlives scenes. A number other than 0 is planted so that the 0
    // expected below has to be written by the press.
    orbit::LevelDesignerSceneController::EditorLevel = 7;  // left over from a test play
    ASSERT_TRUE(Click(*game, "SettingsLevelEditorButton"));
    EXPECT_EQ(orbit::LevelDesignerSceneController::EditorLevel, 0) << "the editor opens on its menu";
    EXPECT_TRUE(game->RunUntilScene("LevelDesigner"));
    EXPECT_FALSE(Popups()->IsPopupActive()) << "the scene change closed the settings";
}

TEST_F(MenuFixture, FeedbackAndPrivacyAreReachedFromTheSettings) {
    ClickInto(*game, "SettingsButton", "SettingsPopup");
    ClickInto(*game, "SettingsFeedbackButton", "SuggestionPopup");
    ASSERT_TRUE(Click(*game, "SuggestionCloseButton"));
    ASSERT_TRUE(game->app().RunUntil([] { return !Popups()->IsPopupActive(); }, 60));

    // Closing the feedback form leaves no popup open, so the settings have to be opened again for
    // the second path.
    RecordedLinks recorded;
    ClickInto(*game, "SettingsButton", "SettingsPopup");
    ClickInto(*game, "SettingsPrivacyButton", "GDPRPopup");
    ASSERT_TRUE(Click(*game, "GDPRTermsButton"));
    ASSERT_TRUE(Click(*game, "GDPRPrivacyButton"));
    // Comparing the whole list checks the order of the two pages and also that nothing else was
    // opened.
    EXPECT_EQ(recorded.links->opened, (std::vector<std::string>{"https://orbitrush.example/terms",
                                                                "https://orbitrush.example/privacy"}));
    UserController* user = ControllerManager::Instance()->UserController;
    EXPECT_FALSE(user->GetIsGdprAccepted()) << "reading the pages is not consent";
    ASSERT_TRUE(Click(*game, "GDPRCloseButton"));
    // Closing is what gives consent, and it is recorded during the click, before the popup has
    // gone.
    EXPECT_TRUE(user->GetIsGdprAccepted());
    ASSERT_TRUE(game->app().RunUntil([] { return !Popups()->IsPopupActive(); }, 60));
}

// ---- Feedback ----

TEST(SuggestionEmail, TheAddressRule) {
    // Non-ASCII text is spelled as UTF-8 bytes. One literal is split after \xBC because a hex
    // escape takes in every hex digit that follows, and the c of "cher" is one. The accepted names
    // end in two or three letters, while one and five are refused; numeric hosts pass with or
    // without brackets.
    const std::pair<const char*, bool> cases[] = {
        {"name@host.tld", true},
        {"name@host", false},  // no dot after the at sign
        {"name@host.", false},
        {"first.last-name_x@mail.example.org", true},
        {"j\xC3\xB6rg@host.de", true},               // ö: a Unicode letter is a word character
        {"\xE5\xB1\xB1\xE7\x94\xB0@host.jp", true},  // 山田
        {"e\xCC\x81t\xC3\xA9@b\xC3\xBC"
         "cher.de",
         true},                // a combining accent (non-spacing mark)
        {"a@b.c", false},      // a one-letter ending
        {"a@b.abcde", false},  // a five-letter ending
        {"a@[10.0.0.1]", true},
        {"a@10.0.0.1", true},
        {"@host.tld", false},
        {"name@@host.tld", false},
        {"na me@host.tld", false},
        {"name@host.tld\n", false},  // the whole text must be the address
        {"name\x01@host.tld", false},
        {"name@host.tld\x7F", false},
        {"\xFF\xFE@host.tld", false},  // not UTF-8
        {"", false},
    };
    for (const auto& [email, valid] : cases) EXPECT_EQ(SuggestionPopup::IsValidEmail(email), valid) << email;
}

TEST(SuggestionEmail, LongAndHostileFieldsAreRefusedAtOnce) {
    // Shapes that make a backtracking matcher work hardest, at the longest address a mail
    // system delivers and far beyond it; every one answers (see bench/email_check_bench for
    // the times).
    const std::string longest = std::string(240, 'a') + "@host.tld";
    // 240 letters and the nine characters of "@host.tld" make 249, which is still accepted.
    EXPECT_TRUE(SuggestionPopup::IsValidEmail(longest)) << longest.size();
    // The loop stops at 250 characters, all of them short dotted parts. The exclamation mark then
    // spoils the match at the very end, where a backtracking matcher would retry every split.
    std::string dotted = "a@";
    while (dotted.size() < 250) dotted += "b.";
    EXPECT_FALSE(SuggestionPopup::IsValidEmail(dotted + "!"));
    // The second entry has the same shape as the accepted address above, only with 9990 letters in
    // front, so it is the length that gets it refused.
    const std::string hostile[] = {
        std::string(10000, 'a'),
        std::string(9990, 'a') + "@host.tld",
        "a@" + std::string(9990, 'b') + ".tld",
        [] {
            // Two characters plus 3333 groups of three give 10001.
            std::string s = "a@";
            while (s.size() < 10000) s += "b-.";
            return s;
        }(),
        std::string(10000, '\x01'),
    };
    for (const std::string& text : hostile) EXPECT_FALSE(SuggestionPopup::IsValidEmail(text)) << text.size();
}

TEST(SuggestionContent, IsTheSuggestionThenTheUserIdAndNickname) {
    // The user line follows a line break and one space. Missing values leave their labels in
    // place, as the next check shows, so the layout stays the same for a player without id or
    // nickname.
    EXPECT_EQ(SuggestionPopup::BuildContent("More levels!", "u-42", "Zed"),
              "More levels!\n UserId: u-42, Nickname: Zed");
    EXPECT_EQ(SuggestionPopup::BuildContent("x", "", ""), "x\n UserId: , Nickname: ");
    // The limit counts bytes and includes its own value: exactly kMaxContentBytes passes and one
    // more is refused.
    EXPECT_EQ(SuggestionPopup::CheckContent(std::string(SuggestionPopup::kMaxContentBytes, 'a')), "");
    EXPECT_EQ(SuggestionPopup::CheckContent(std::string(SuggestionPopup::kMaxContentBytes + 1, 'a')),
              SuggestionPopup::kTooLongText);
    // Tab, line feed and carriage return are the control characters a suggestion may hold; the
    // bell in the next check stands for the refused ones.
    EXPECT_EQ(SuggestionPopup::CheckContent("tab\tand\nlines\r ok"), "");
    EXPECT_EQ(SuggestionPopup::CheckContent("bell\x07"), SuggestionPopup::kBadCharactersText);
}

namespace {

struct SuggestionFixture : MenuFixture {
    SuggestionPopup* popup = nullptr;
    void SetUp() override {
        MenuFixture::SetUp();
        // A failed assert in the base SetUp returns only from that function. Without this check
        // the code below would go on with no booted game.
        if (HasFatalFailure()) return;
        Popups()->ShowSuggestionPopup();
        ASSERT_TRUE(game->app().RunUntil([] { return OpenPopupName() == "SuggestionPopup"; }, 60));
        game->Seconds(0.5);
        // The pointer is borrowed from the open popup, so a test may use it only until the form
        // closes.
        popup = dynamic_cast<SuggestionPopup*>(Popups()->activePopup());
        ASSERT_NE(popup, nullptr);
    }
    bool SendEnabled() const { return popup->SendButton->IsInteractable(); }
};

// Pumps frames until the server has `count` requests to the support path.
std::vector<testing_support::ReceivedRequest> SupportTickets(HeadlessGame& game,
                                                             testing_support::TestHttpServer& server,
                                                             std::size_t count, int frames = 600) {
    std::vector<testing_support::ReceivedRequest> tickets;
    for (int i = 0; i < frames; ++i) {
        // Each round reads the server's full request list again, so the earlier finds are dropped
        // first to avoid counting them twice.
        tickets.clear();
        for (const auto& r : server.Requests())
            if (r.target.find("supportTicket") != std::string::npos) tickets.push_back(r);
        // Returns as soon as enough have come. When the frames run out the list is shorter than
        // asked, so callers check its size.
        if (tickets.size() >= count) break;
        game.app().Frame();
        // The server answers in real time while frames are only pumped, so each round waits a
        // little. 600 rounds allow at least 3 seconds, and the 60 used to show that nothing is
        // sent at least 0.3.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return tickets;
}

}  // namespace

TEST_F(SuggestionFixture, SendWorksOnlyWithASuggestionAndAValidAddressAndSendsTheContentAsBuilt) {
    EXPECT_FALSE(SendEnabled());
    // The last step takes the suggestion away from a valid form, which shows that the button is
    // also switched off again and not only on.
    const std::pair<std::pair<const char*, const char*>, bool> steps[] = {
        {{"name@host.tld", ""}, false},  // no suggestion yet
        {{"name@host", "More levels"}, false},
        {{"j\xC3\xB6rg@host", "More levels"}, false},
        {{"j\xC3\xB6rg@host.de", "More levels"}, true},
        {{"j\xC3\xB6rg@host.de", ""}, false},
    };
    for (const auto& [fields, enabled] : steps) {
        popup->EmailInputField->SetText(fields.first);
        popup->SuggestionInputField->SetText(fields.second);
        EXPECT_EQ(SendEnabled(), enabled) << fields.first << " / " << fields.second;
    }

    testing_support::TestHttpServer server;
    NetworkController* network = ControllerManager::Instance()->NetworkController;
    // The address is changed before the send button is pressed, so the ticket goes to the local
    // server.
    network->ServerUrl = server.BaseUrl();
    ControllerManager::Instance()->UserController->SetNickname("Zed");
    // Typed the way a player types: the field takes the text in the next frame.
    popup->SuggestionInputField->ActivateInputField();
    // The last step above left this field empty and the email valid, so the typed text becomes the
    // entire suggestion and is what enables the button.
    game->engine().Extension<engine::Input>().TypeText("Please add a night mode");
    game->app().Frame();
    ASSERT_TRUE(SendEnabled());
    ASSERT_TRUE(Click(*game, "SuggestionSendButton"));
    const auto tickets = SupportTickets(*game, server, 1);
    ASSERT_EQ(tickets.size(), 1u);
    // The body is compared byte for byte: the ö travels as plain UTF-8, the line break of the
    // built content as an escaped \n, and the user id is empty for this player.
    EXPECT_EQ(tickets[0].body,
              "{\"email\":\"j\xC3\xB6rg@host.de\",\"content\":\"Please add a night mode\\n UserId: , "
              "Nickname: Zed\",\"gameID\":\"skyrally\"}");
    ASSERT_TRUE(game->app().RunUntil([] { return !Popups()->IsPopupActive(); }, 60)) << "sending closes it";
}

TEST_F(SuggestionFixture, ASuggestionTooLongForATicketIsRefusedOnTheFormAndKept) {
    testing_support::TestHttpServer server;
    ControllerManager::Instance()->NetworkController->ServerUrl = server.BaseUrl();
    // 102400 bytes, well past what a ticket takes.
    const std::string huge(100 * 1024, 'x');
    popup->EmailInputField->SetText("name@host.tld");
    popup->SuggestionInputField->SetText(huge);
    EXPECT_FALSE(SendEnabled());
    EXPECT_EQ(popup->StatusText->text, SuggestionPopup::kTooLongText);
    // Calling the handler directly goes around the disabled button, so the handler has to check
    // the content itself.
    popup->OnSendButtonClicked();  // even when pressed anyway
    game->Seconds(1);
    EXPECT_EQ(OpenPopupName(), "SuggestionPopup") << "what the player wrote is not thrown away";
    EXPECT_EQ(popup->SuggestionInputField->text(), huge);
    EXPECT_TRUE(SupportTickets(*game, server, 1, 60).empty());

    // Cut to what a ticket takes, it goes.
    popup->SuggestionInputField->SetText(std::string(16000, 'x'));
    // The form recovers without being reopened: the button works again and the message goes away
    // as soon as the text fits.
    EXPECT_TRUE(SendEnabled());
    EXPECT_EQ(popup->StatusText->text, "");
}

// ---- Connection error and not enough gold ----

TEST_F(MenuFixture, TheConnectionErrorBlamesTheServerOnlyWhenTheDeviceIsOnline) {
    NetworkController* network = ControllerManager::Instance()->NetworkController;
    // Kept so that the game gets its own reachability back after the two fixed ones.
    const auto kept = network->Reachability;
    for (const bool online : {true, false}) {
        // Put in place before the popup is shown, because the header is chosen from it: online
        // gives the server text, offline the connection text.
        network->Reachability = std::make_shared<platform::FixedReachability>(online);
        Popups()->ShowNoConnectionPopup();
        ASSERT_TRUE(game->app().RunUntil([] { return OpenPopupName() == "NoConnectionPopup"; }, 60));
        game->app().Frame();
        auto* popup = dynamic_cast<NoConnectionPopup*>(Popups()->activePopup());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->HeaderText->text, online ? "Internal server error" : "No internet connection");
        game->Seconds(0.5);
        ASSERT_TRUE(Click(*game, "NoConnectionCloseButton"));
        ASSERT_TRUE(game->app().RunUntil([] { return !Popups()->IsPopupActive(); }, 60));
    }
    network->Reachability = kept;
}

TEST_F(MenuFixture, NotEnoughGoldsStoreButtonClosesAndAsksForTheStore) {
    int storeRequests = 0;
    // The handler refers to a local counter, so it is unsubscribed with this token before the test
    // returns.
    const auto token = Popups()->OnOpenStoreTriggered.Subscribe([&] { ++storeRequests; });
    Popups()->ShowNoGoldWarningPopup();
    ASSERT_TRUE(game->app().RunUntil([] { return OpenPopupName() == "NoGoldWarningPopup"; }, 60));
    game->Seconds(0.5);
    ASSERT_TRUE(Click(*game, "NoGoldStoreButton"));
    // Checked right after the click, so the request is raised by the press itself and does not
    // wait for the popup to close.
    EXPECT_EQ(storeRequests, 1);
    ASSERT_TRUE(game->app().RunUntil([] { return !Popups()->IsPopupActive(); }, 60));

    Popups()->ShowNoGoldWarningPopup();
    ASSERT_TRUE(game->app().RunUntil([] { return OpenPopupName() == "NoGoldWarningPopup"; }, 60));
    game->Seconds(0.5);
    ASSERT_TRUE(Click(*game, "NoGoldCloseButton"));
    ASSERT_TRUE(game->app().RunUntil([] { return !Popups()->IsPopupActive(); }, 60));
    // Still 1 from the first round: the close button leaves without asking for the store.
    EXPECT_EQ(storeRequests, 1);
    Popups()->OnOpenStoreTriggered.Unsubscribe(token);
}

// ---- Rate us ----

TEST_F(MenuFixture, LikingTheGameSendsTheClickAndOpensItsStorePage) {
    RecordedLinks recorded;
    // No completion is passed, so the popup has to cope with an empty callback.
    Popups()->ShowRateUsPopup(nullptr);
    ASSERT_TRUE(game->app().RunUntil([] { return OpenPopupName() == "RateUsPopup"; }, 60));
    game->Seconds(0.5);
    ASSERT_TRUE(Click(*game, "RateUsLikeButton"));
    EXPECT_TRUE(Clicked("rate_us"));
    // The list has one entry, so a single press opens the page once.
    EXPECT_EQ(recorded.links->opened,
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.orbitrush.game"}));
}

// ---- The forced update ----

TEST(UpdateBlocker, AStoredDemandAboveThisBuildBlocksEverythingButTheUpdateButton) {
    testing_support::TempDir dir;
    {
        // The store lives in its own block, so it is released before the game opens the same file.
        auto store = engine::KeyValueStore::Open(dir.path() / "store.sqlite");
        ASSERT_TRUE(store);
        // One above this build is the smallest version that demands an update. It is written
        // before the boot, so the block comes from storage alone, with no server answer needed.
        store.value()->SetInt(keys::kLastReceivedUpdateVersion, ConfigController::UpdateVersion + 1);
        ASSERT_TRUE(store.value()->Save());
    }
    HeadlessGame game(dir.str());
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    game.Seconds(1);
    ASSERT_TRUE(ControllerManager::Instance()->ConfigController->UpdateBlocker->activeInHierarchy());

    // Neither automation nor a real pointer reaches the menu under it.
    EXPECT_FALSE(Click(game, "PlayButton"));
    EXPECT_FALSE(Click(game, "SettingsButton"));
    auto& input = game.engine().Extension<engine::Input>();
    // Press and release fall in different frames, so the game sees a complete click at this point
    // and not two changes at once.
    input.Press(270, 960 - 620);  // where the play button sits
    game.app().Frame();
    input.Release(270, 960 - 620);
    // A second is left for a scene change to show itself, so the two checks below would notice a
    // press that got through late.
    game.Seconds(1);
    EXPECT_EQ(game.engine().activeScene(), "MenuScene");
    EXPECT_FALSE(ControllerManager::Instance()->UserController->IsUserInGame());

    RecordedLinks recorded;
    ASSERT_TRUE(Click(game, "UpdateBlockerButton"));
    EXPECT_EQ(recorded.links->opened,
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.orbitrush.game"}));
    // The literal above pins the address, and this check ties it to the function that builds the
    // link, so neither can change alone.
    EXPECT_EQ(recorded.links->opened[0], UpdateStorePageLink());
}
