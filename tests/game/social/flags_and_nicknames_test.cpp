// Country flags from the famfamfam set, the unknown flag, and the nickname entry with its rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "game/core/ControllerManager.h"
#include "game/profile/UserController.h"
#include "game/social/CountryFlagController.h"
#include "game/social/LeaderboardItem.h"
#include "game/social/LeaderboardPopup.h"
#include "game/social/LeaderboardScrollUI.h"
#include "game/social/NicknamePopup.h"
#include "game/ui/PopupController.h"
#include "protocol/NicknameRule.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/game/social/LeaderboardTestSupport.h"
#include "tests/support/game/HeadlessGame.h"

namespace {

using namespace orbit;
using testing_support::HeadlessGame;
using testing_support::TempDir;

// Runs headless games to the menu scene and drives the flag controller, the nickname popup and the
// leaderboard through the controller registry, which these helpers read afresh on each call. The
// popup tests put in a fake network before any frame runs, so names and board requests are
// recorded and the test decides the answers. Popups open and close over frames, so checks on them
// come after a call to Seconds. The nickname rule itself is tested as plain functions, without a
// game.
CountryFlagController* Flags() {
    return ControllerManager::Instance()->CountryFlagController;
}
PopupController* Popups() {
    return ControllerManager::Instance()->PopupController;
}

// tr.png in here stands for the installed package: the first flag test skips without it, the
// second only changes what it expects of "tr".
const std::filesystem::path kPackageFolder = CountryFlagController::kDefaultFlagFolder;

TEST(CountryFlags, TheFlagOfACodeIsThePackagesPicture) {
    if (!std::filesystem::exists(kPackageFolder / "tr.png"))
        GTEST_SKIP() << "famfamfam-flag-png is not installed (scripts/setup installs it)";
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    const std::string tr = Flags()->GetCountryFlag("tr");
    // Rules out the fallback first, so the comparisons with tr further down really concern a
    // loaded picture.
    ASSERT_NE(tr, CountryFlagController::kUnknownFlag);
    auto& sprites = game.engine().Extension<engine::SpriteLibrary>();
    ASSERT_TRUE(sprites.Has(tr));
    EXPECT_EQ(std::filesystem::path(sprites.Get(tr).imageFile), kPackageFolder / "tr.png");
    EXPECT_TRUE(Flags()->HasCountry("tr"));
    EXPECT_FALSE(Flags()->HasCountry("TR")) << "codes are compared exactly";
    // A lower bound, so the package may gain or lose a few flags without breaking the test.
    EXPECT_GT(Flags()->CountryFlagSprites.size(), 200u);
    // Each of these must fall back rather than fail: an empty code, codes with no flag, the wrong
    // case, and a name longer than two letters.
    for (const char* code : {"", "unknown", "xx", "TR", "england"})
        EXPECT_EQ(Flags()->GetCountryFlag(code), CountryFlagController::kUnknownFlag) << code;

    // A row shows the lower-case code's flag whatever case the backend sent.
    auto* rows = game.engine().CreateUIObject("Rows");
    auto* item = rows->AddComponent<LeaderboardItem>();
    item->FlagImage = game.engine().CreateUIObject("Flag", rows->transform())->AddComponent<engine::Image>();
    // The lower-casing has to happen in the row, since GetCountryFlag("TR") above gives the
    // unknown flag.
    for (const char* code : {"tr", "TR", "Tr"}) {
        item->Init(12, 300, "Ada", code, false);
        EXPECT_EQ(item->FlagImage->sprite, tr) << code;
    }
    for (const char* code : {"", "unknown"}) {
        item->Init(12, 300, "Ada", code, false);
        EXPECT_EQ(item->FlagImage->sprite, CountryFlagController::kUnknownFlag) << code;
    }
    // Only FlagImage was wired up, so the five Init calls above also show that Init copes with a
    // row that has no order text.
    EXPECT_EQ(item->OrderText, nullptr);
}

TEST(CountryFlags, AMissingPackageOrABrokenPictureGivesTheUnknownFlagAndOneWarning) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    TempDir dir;
    {
        engine::LogCapture log;
        Flags()->FlagFolder = (std::filesystem::path(dir.str()) / "absent").string();
        // FlagFolder must be set before this call. Booting may already have loaded the real
        // package, so the empty map checked below means that a reload drops earlier flags instead
        // of adding to them.
        Flags()->LoadFlags();
        EXPECT_EQ(log.Count("Country flags: no folder"), 1);
        EXPECT_EQ(Flags()->GetCountryFlag("tr"), CountryFlagController::kUnknownFlag);
        EXPECT_TRUE(Flags()->CountryFlagSprites.empty());
    }
    {
        const std::filesystem::path folder = std::filesystem::path(dir.str()) / "flags";
        std::filesystem::create_directories(folder);
        // Two bad PNG files and a text file must still give one warning, so a load reports its
        // broken pictures together.
        std::ofstream(folder / "de.png") << "not a picture";
        std::ofstream(folder / "fr.png") << "neither";
        std::ofstream(folder / "readme.txt") << "ignored";
        if (std::filesystem::exists(kPackageFolder / "tr.png"))
            std::filesystem::copy_file(kPackageFolder / "tr.png", folder / "tr.png");
        engine::LogCapture log;
        Flags()->FlagFolder = folder.string();
        Flags()->LoadFlags();
        EXPECT_EQ(log.Count("are not PNG files"), 1);
        EXPECT_EQ(Flags()->GetCountryFlag("de"), CountryFlagController::kUnknownFlag);
        // A broken picture must not spoil a good one beside it. Without the package no tr.png was
        // copied, and HasCountry has to say false.
        EXPECT_EQ(Flags()->HasCountry("tr"), std::filesystem::exists(kPackageFolder / "tr.png"));
    }
}

TEST(NicknameRule, ThreeToThirtyTwoAsciiLettersOrDigits) {
    using protocol::NicknameProblem;
    const std::pair<const char*, NicknameProblem> cases[] = {
        {"", NicknameProblem::Empty},
        {"ab", NicknameProblem::TooShort},
        {"a!", NicknameProblem::TooShort},                // the length comes first
        {"\xC3\xA9\xC3\xA9", NicknameProblem::TooShort},  // two characters, four bytes
        {"abc", NicknameProblem::None},
        {"Nova2026", NicknameProblem::None},
        {"abc def", NicknameProblem::InvalidCharacter},
        {"abc_", NicknameProblem::InvalidCharacter},
        {"caf\xC3\xA9", NicknameProblem::InvalidCharacter},
        {"ab\xE2\x80\xAE"
         "cd",
         NicknameProblem::InvalidCharacter},  // a right-to-left override
        {"abc\n", NicknameProblem::InvalidCharacter},
        {"abcdefghijklmnopqrstuvwxyz012345", NicknameProblem::None},  // 32
        {"abcdefghijklmnopqrstuvwxyz0123456", NicknameProblem::TooLong},
    };
    for (auto [name, problem] : cases) {
        EXPECT_EQ(protocol::CheckNickname(name), problem) << name;
        // The yes-or-no form has to agree with CheckNickname on each row, so callers can use
        // either.
        EXPECT_EQ(protocol::IsValidNickname(name), problem == NicknameProblem::None) << name;
    }
    // The explicit length keeps the NUL inside the view: a, b, NUL, c is four characters, long
    // enough, so the NUL itself is refused. Built from the bare literal, the view would end at
    // "ab" and give TooShort.
    EXPECT_EQ(protocol::CheckNickname(std::string_view("ab\0c", 4)), NicknameProblem::InvalidCharacter);
}

// A game waiting at the open nickname popup, with "Old" as the stored name. dir is declared before
// game so that the folder is removed only after the game is destroyed. network and popup are plain
// pointers that must not be used once the game is gone.
struct NicknameEntry {
    TempDir dir;
    std::unique_ptr<HeadlessGame> game;
    profile_tests::FakeNetwork* network = nullptr;
    NicknamePopup* popup = nullptr;
    int closed = 0;

    // The order matters: the record must be on disk before the game is built on that folder, and
    // the fake must be in place before RunUntilScene runs frames.
    NicknameEntry() {
        profile_tests::StoreHashedRecord(dir.str(), R"({"NickName":"Old"})");
        game = std::make_unique<HeadlessGame>(dir.str());
        network = profile_tests::InstallFakeNetwork();
        network->nicknameAnswers = {true};
        EXPECT_TRUE(game->RunUntilScene("MenuScene"));
        // The callback captures this, so the fixture must stay where it was built.
        Popups()->ShowNicknamePopup([this] { ++closed; });
        game->Seconds(0.5);
        popup = dynamic_cast<NicknamePopup*>(Popups()->activePopup());
        // Fatal gtest assertions cannot be used in a constructor, hence EXPECT.
        EXPECT_NE(popup, nullptr);
    }
    // Sends the text through engine input to the focused field and runs one frame for it to
    // arrive, whereas SetText sets the field directly.
    void Type(const std::string& text) {
        popup->NicknameInputField->ActivateInputField();
        game->engine().Extension<engine::Input>().TypeText(text);
        game->Seconds(1.0 / 60.0);
    }
    std::string Nickname() { return ControllerManager::Instance()->UserController->GetNickname(); }
    bool WarningShown() { return popup->WarningText->gameObject()->activeSelf(); }
};

TEST(NicknamePopup, RefusedNamesShowOneWarningInTheRulesOrder) {
    NicknameEntry entry;
    EXPECT_FALSE(entry.WarningShown());
    const std::pair<const char*, const char*> refused[] = {
        {"a!", "At least 3 character needed!"},
        {"ab", "At least 3 character needed!"},
        {"ab cd", "Invalid character!"},
        {"Nova_", "Invalid character!"},
    };
    // One popup takes all four names in turn, so each refusal must replace the last warning: after
    // "ab" the text has to change for "ab cd".
    for (auto [name, warning] : refused) {
        entry.popup->NicknameInputField->SetText(name);
        entry.popup->OnDoneClicked();
        EXPECT_TRUE(entry.WarningShown()) << name;
        EXPECT_EQ(entry.popup->WarningText->text, warning) << name;
        EXPECT_EQ(Popups()->activePopup(), entry.popup) << "stays open";
    }
    EXPECT_EQ(entry.Nickname(), "Old");
    EXPECT_TRUE(entry.network->journal->lines.empty()) << "nothing sent";

    entry.popup->NicknameInputField->SetText("Nova2026");
    entry.popup->OnDoneClicked();
    EXPECT_FALSE(entry.WarningShown());
    // No frame has run since the click, so the name must change within OnDoneClicked itself.
    EXPECT_EQ(entry.Nickname(), "Nova2026") << "shown at once";
    EXPECT_EQ(entry.network->journal->lines, (std::vector<std::string>{"setNickname Nova2026"}));
    entry.game->Seconds(1);
    EXPECT_EQ(entry.closed, 1);
    EXPECT_FALSE(Popups()->IsPopupActive());
}

TEST(NicknamePopup, AnEmptyEntryClosesWithoutAChange) {
    NicknameEntry entry;
    // CheckNickname counts an empty name as a problem, but the popup treats it as leaving the name
    // alone: it closes, runs the callback once and sends nothing.
    entry.popup->OnDoneClicked();
    entry.game->Seconds(1);
    EXPECT_EQ(entry.closed, 1);
    EXPECT_EQ(entry.Nickname(), "Old");
    EXPECT_TRUE(entry.network->journal->lines.empty());
}

TEST(NicknamePopup, AThirtyThirdCharacterCannotBeTyped) {
    NicknameEntry entry;
    // 36 characters go in and the first 32 stay: the 26 letters and 012345. The overflow 6789 is
    // dropped without rejecting the rest.
    entry.Type("abcdefghijklmnopqrstuvwxyz0123456789");
    EXPECT_EQ(entry.popup->NicknameInputField->text(), "abcdefghijklmnopqrstuvwxyz012345");
    entry.Type("7");
    EXPECT_EQ(entry.popup->NicknameInputField->text().size(), 32u);
    entry.popup->OnDoneClicked();
    EXPECT_EQ(entry.Nickname(), "abcdefghijklmnopqrstuvwxyz012345");
}

TEST(NicknamePopup, ThePlayersOwnLeaderboardRowOpensItAndTheBoardComesBackAfter) {
    TempDir dir;
    // Row gives place 7 a trophy count of 9930 and place 8 one of 9920, so 9925 falls between them
    // without a tie and the player's own row belongs on the loaded page.
    profile_tests::StoreHashedRecord(dir.str(), R"({"NickName":"Old","Trophy":9925})");
    HeadlessGame game(dir.str());
    auto* network = leaderboard_tests::InstallFakeBoardNetwork();
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    Popups()->ShowLeaderboardPopup();
    // This frame lets the board ask for its main page; AnswerMainPage takes the oldest waiting
    // request, so there must be one.
    game.Seconds(1.0 / 60.0);
    network->AnswerMainPage(leaderboard_tests::MainPage(leaderboard_tests::Rows(1, 20), {}));
    game.Seconds(1.0 / 60.0);
    auto* board = dynamic_cast<LeaderboardPopup*>(Popups()->activePopup());
    ASSERT_NE(board, nullptr);
    for (LeaderboardItem* row : board->GlobalPanel->LeaderboardItemList)
        if (!row->IsMe) row->OnClicked();  // another player's row opens nothing
    game.Seconds(0.5);
    EXPECT_EQ(Popups()->activePopup(), board);

    const LeaderboardItem* mine = board->GlobalPanel->myItem();
    ASSERT_NE(mine, nullptr);
    const_cast<LeaderboardItem*>(mine)->OnClicked();
    game.Seconds(0.5);
    auto* entry = dynamic_cast<NicknamePopup*>(Popups()->activePopup());
    ASSERT_NE(entry, nullptr);
    entry->OnCloseButtonClicked();
    game.Seconds(0.5);
    EXPECT_NE(dynamic_cast<LeaderboardPopup*>(Popups()->activePopup()), nullptr) << "the board opens again";
    // One request comes from the first opening and one from the reopening; the second is left
    // unanswered.
    EXPECT_EQ(network->mainPageCountries.size(), 2u) << "with a fresh main page";
}

}  // namespace
