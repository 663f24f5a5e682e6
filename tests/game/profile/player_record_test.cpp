// The player record through the real start-up: what a first start stores, what a second start
// reads, and what a tampered, damaged or old enciphered record turns into.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/ControllerManager.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/UserController.h"
#include "protocol/Base64.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/game/HeadlessGame.h"

using namespace protocol;

namespace {

using namespace orbit;
using namespace profile_tests;
using testing_support::HeadlessGame;
using testing_support::TempDir;

// Takes the player record through whole starts of a headless game and compares the result with the
// text and hash in the store. A typical test prepares a data directory, runs the game to
// MenuScene, stops it and opens the store again. A record with a hash must match it before it is
// parsed; one without a hash is read as the old enciphered form. Users() goes through the
// ControllerManager singleton, so it is called only while a HeadlessGame is in scope.
UserController* Users() {
    return ControllerManager::Instance()->UserController;
}

// One start of the device up to the menu; the record the game then holds.
User StartOnce(const std::string& dir) {
    HeadlessGame game(dir);
    EXPECT_TRUE(game.RunUntilScene("MenuScene"));
    // The record is copied while the game is still running, because the returned value has to
    // outlive the game that is destroyed at the end of this function.
    User user = Users()->GetCurrentUser();
    game.Stop();
    return user;
}

// The hash is a separate argument so that a case can store one that does not belong to the text.
void StoreRecord(const std::string& dir, const std::string& text, const std::string& hash) {
    EditStore(dir, [&](engine::KeyValueStore& s) {
        s.SetString(keys::kCurrentUser, text);
        s.SetString(keys::kCurrentUserHash, hash);
    });
}

TEST(PlayerRecord, AFirstStartStoresTheNewRecordWithItsHashAndASecondStartCountsOn) {
    TempDir dir;
    StartOnce(dir.str());
    auto store = OpenStore(dir.str());
    const std::string text = store->GetString(keys::kCurrentUser);
    // The whole text is compared, which pins the order of the members as well as their values. The
    // hash is taken over this exact text, so a reordered member would change it too. SessionCount
    // is already 1 because the first start counts itself.
    EXPECT_EQ(
        text,
        R"({"UserId":"","Password":"","NickName":"","Level":1,"Trophy":0,"MaxReachedTrophy":0,"Gold":0,)"
        R"("InGame":false,"WinSequence":0,"RegisterTimestamp":0,"Country":"","SessionCount":1,"Speed":1,)"
        R"("Acceleration":1,"BoostStorage":1,"BoostForce":1,"IsPasswordNew":false,"IsFbLoggedIn":false,)"
        R"("SelectedCarId":0,"IsGdprAccepted":false,"CarInventory":[],"OneVsOneAbStatus":0})");
    EXPECT_EQ(store->GetString(keys::kCurrentUserHash), StoredHash(text));
    // SHA-256 of "OrbitDev01" + "dev-store" + that text, from sha256sum: the development
    // constants of config/client.json.
    EXPECT_EQ(store->GetString(keys::kCurrentUserHash),
              "48b522b95652d435ed38dda94d542d466d446b474e7ceb204e6c3b9e7b10c5ba");
    // The test lets go of its own handle on the store before the second game opens the same
    // directory.
    store.reset();

    const User second = StartOnce(dir.str());
    EXPECT_EQ(second.SessionCount, 2);
    store = OpenStore(dir.str());
    EXPECT_EQ(store->GetString(keys::kCurrentUser), RecordText("1", "0", "false", "2"));
}

TEST(PlayerRecord, ATamperedRecordOrAnUpperCaseHashGivesANewRecordSilently) {
    const std::string progressed = RecordText("37", "250", "false", "9");
    std::string upper = StoredHash(progressed);
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string changed = progressed;
    // The characters "Level":3 take offsets 0 to 8 of the match, so offset 9 is the digit 7. The
    // text stays valid JSON, and only the hash can give the change away.
    changed[changed.find("\"Level\":37") + 9] = '8';  // "Level":38 under the hash of 37
    // In each case a hash is present but differs from the one expected for the text. The
    // upper-case one has the same digits, so it fails only if the comparison respects case.
    struct Case {
        const char* name;
        std::string text, hash;
    } cases[] = {
        {"one changed character", changed, StoredHash(progressed)},
        {"hash in upper case", progressed, upper},
        {"hash of other constants", progressed,
         HashStringHelper("0000000000").GetSha256Hash(progressed, "000000000")},
    };
    for (const auto& c : cases) {
        TempDir dir;
        StoreRecord(dir.str(), c.text, c.hash);
        engine::LogCapture log;
        const User user = StartOnce(dir.str());
        EXPECT_EQ(user.Level, 1) << c.name;
        // The count of 1 shows that the stored record was dropped as a whole: going on from its 9
        // sessions would have given 10.
        EXPECT_EQ(user.SessionCount, 1) << c.name;
        // Silence is what sets a mismatch apart from a record that matches its hash but cannot be
        // parsed, which does log a warning.
        EXPECT_FALSE(log.Contains("Stored player record")) << c.name << ": a mismatch is silent";
        EXPECT_EQ(OpenStore(dir.str())->GetString(keys::kCurrentUser), RecordText()) << c.name;
    }
}

TEST(PlayerRecord, AnOldEncipheredRecordIsReadAndTheNextSaveStoresThePlainForm) {
    TempDir dir;
    const std::string cipher = Fixture("user_record.cipher.txt");
    // Only the text is stored. With no hash beside it, the start-up treats the value as the old
    // enciphered form.
    EditStore(dir.str(), [&](engine::KeyValueStore& s) { s.SetString(keys::kCurrentUser, cipher); });

    HeadlessGame game(dir.str());
    // A single frame separates loading from the first save. Running straight to the menu would
    // already have replaced the cipher text, and the checks on the untouched store could not be
    // made.
    game.app().Frame();  // the record is loaded on the first frame...
    EXPECT_EQ(Users()->GetUserLevel(), 37);
    EXPECT_EQ(game.app().store()->GetString(keys::kCurrentUser), cipher)
        << "...and nothing is written back then";
    EXPECT_FALSE(game.app().store()->HasKey(keys::kCurrentUserHash));
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));

    const User& user = Users()->GetCurrentUser();
    // The escapes are UTF-8 characters of two, three and four bytes, so a decoder that handles
    // only some lengths fails here. The same bytes must come back unescaped in the stored text
    // below.
    EXPECT_EQ(user.NickName, "Zo\xC3\xAB \xE2\x98\x84 \xF0\x9F\x9A\x80");
    EXPECT_EQ(user.Password, "legacy-pass") << "a password in an old record is used as it is";
    EXPECT_EQ(user.SessionCount, 13);
    EXPECT_EQ(user.OneVsOneAbStatus, 0) << "a member the old record lacks keeps its new-record value";
    game.Stop();

    auto store = OpenStore(dir.str());
    const std::string text = store->GetString(keys::kCurrentUser);
    EXPECT_EQ(
        text,
        R"({"UserId":"acc-4711","Password":"","NickName":")"
        "Zo\xC3\xAB \xE2\x98\x84 \xF0\x9F\x9A\x80"
        R"(","Level":37,)"
        R"("Trophy":250,"MaxReachedTrophy":260,"Gold":90,"InGame":false,"WinSequence":2,)"
        R"("RegisterTimestamp":1500000000,"Country":"DE","SessionCount":13,"Speed":1,"Acceleration":1,)"
        R"("BoostStorage":1,"BoostForce":1,"IsPasswordNew":true,"IsFbLoggedIn":false,"SelectedCarId":0,)"
        R"("IsGdprAccepted":true,"CarInventory":[1,3],"OneVsOneAbStatus":0})")
        << "plain JSON with the password moved out";
    // The save that replaces the cipher text also adds the hash, so the next start takes the
    // hashed path instead of the old one.
    EXPECT_EQ(store->GetString(keys::kCurrentUserHash), StoredHash(text));
    // The password is looked up through the services for the same data directory after the game
    // has stopped, which shows that it was moved and not lost.
    EXPECT_EQ(
        PlatformServices::ForDataDirectory(dir.str()).credentials->Get(keys::kCurrentUserPasswordCredential),
        "legacy-pass");
}

TEST(PlayerRecord, AnUnreadableStoredRecordGivesANewRecordAndAWarningThatNamesTheFault) {
    // Each case brings its own function to fill the store, because some write only the text and
    // others write the hash as well. The warning is a fragment: those ending in an open bracket
    // leave the parser's own wording open.
    struct Case {
        const char* name;
        std::function<void(engine::KeyValueStore&)> store;
        const char* warning;
    };
    // The value is captured by copy because the returned function runs later, in the loop below,
    // when this parameter no longer exists.
    auto legacy = [](std::string value) {
        return [value](engine::KeyValueStore& s) { s.SetString(keys::kCurrentUser, value); };
    };
    // The hash is made to match on purpose. With a wrong one the record would be dropped silently
    // at the comparison and the parser would never be reached.
    auto hashed = [](std::string value) {
        return [value](engine::KeyValueStore& s) {
            s.SetString(keys::kCurrentUser, value);
            s.SetString(keys::kCurrentUserHash, StoredHash(value));
        };
    };
    // The cases follow the order of the reading steps. Without a hash these are Base64,
    // decryption, then parsing; "ten bytes!" is encoded first so that it passes the first step and
    // fails at the second. With a matching hash only parsing can fail: on the syntax, on the outer
    // type, or on the type of one member.
    const Case cases[] = {
        {"legacy value not Base64", legacy("{\"Level\":5}"),
         "Stored player record \"current_user\" has no hash and its legacy value is not Base64; starting "
         "with a "
         "new record"},
        {"legacy value that does not decrypt", legacy(EncodeBase64("ten bytes!")),
         "Stored player record \"current_user\" has no hash and its legacy value does not decrypt; starting "
         "with a "
         "new record"},
        {"legacy value that is not a record", legacy(Fixture("not_a_record.cipher.txt")),
         "Stored player record \"current_user\" has no hash and its legacy value is not a player record ("},
        {"matching hash over text that is not JSON", hashed("Level=5"),
         "Stored player record \"current_user\" matches its hash but is not a player record ("},
        {"matching hash over JSON that is not an object", hashed("[1,2]"),
         "Stored player record \"current_user\" matches its hash but is not a player record (expected an "
         "object)"},
        {"matching hash over a member of the wrong kind", hashed(R"({"Level":"seven"})"),
         "Stored player record \"current_user\" matches its hash but is not a player record (Level: expected "
         "a "
         "32-bit integer)"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        EditStore(dir.str(), c.store);
        // The capture starts after the store has been prepared and before the game, so it covers
        // the loading, where the warning is raised.
        engine::LogCapture log;
        const User user = StartOnce(dir.str());
        EXPECT_TRUE(HasWarning(log, c.warning)) << c.name;
        EXPECT_EQ(user.Level, 1) << c.name;
        EXPECT_EQ(user.SessionCount, 1) << c.name;
        auto store = OpenStore(dir.str());
        // The unreadable value is replaced in the store by a new record with a matching hash, so
        // the fault does not come back at the next start.
        EXPECT_EQ(store->GetString(keys::kCurrentUser), RecordText()) << c.name;
        EXPECT_EQ(store->GetString(keys::kCurrentUserHash), StoredHash(RecordText())) << c.name;
    }
}

TEST(PlayerRecord, MissingMembersTakeNewRecordValuesAndUnknownOnesAreDropped) {
    TempDir dir;
    // Speed is left out and must come back as 1. Retired holds a nested object, so the reader has
    // to skip a whole value and not just a name. The stored count of 3 becomes 4 because this
    // start is counted.
    StoreHashedRecord(dir.str(), R"({"Level":12,"Trophy":40,"Retired":{"x":1},"SessionCount":3})");
    const User user = StartOnce(dir.str());
    EXPECT_EQ(user.Level, 12);
    EXPECT_EQ(user.Speed, 1);
    EXPECT_EQ(OpenStore(dir.str())->GetString(keys::kCurrentUser), RecordText("12", "40", "false", "4"));
}

TEST(PlayerRecord, EveryAccessorWritesTheStoreAndTheRareOnesFlushIt) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    engine::KeyValueStore& store = *game.app().store();
    UserController* users = Users();
    // The cases run in order on one game, so their changes add up. Fragments with a number end in
    // a comma, which keeps "Level":5 from also matching a level such as 50.
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* stored;  // a fragment the stored text must then hold
        bool flushed;
    } cases[] = {
        {"SetUserLevel", [&] { users->SetUserLevel(5); }, "\"Level\":5,", false},
        {"SetUserTrophy", [&] { users->SetUserTrophy(7); }, "\"Trophy\":7,", false},
        {"SetGold", [&] { users->SetGold(9); }, "\"Gold\":9,", false},
        {"SetUserInGame", [&] { users->SetUserInGame(true); }, "\"InGame\":true,", false},
        {"IncreaseSessionCount", [&] { users->IncreaseSessionCount(); }, "\"SessionCount\":2,", true},
        {"SetIsFbLoggedIn", [&] { users->SetIsFbLoggedIn(true); }, "\"IsFbLoggedIn\":true,", true},
        {"SetIsGdprAccepted", [&] { users->SetIsGdprAccepted(); }, "\"IsGdprAccepted\":true,", true},
    };
    for (const auto& c : cases) {
        // Saving first clears the unsaved mark, so the state checked after the change belongs to
        // this accessor alone.
        ASSERT_TRUE(store.Save());
        c.change();
        const std::string text = store.GetString(keys::kCurrentUser);
        EXPECT_NE(text.find(c.stored), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(store.GetString(keys::kCurrentUserHash), StoredHash(text)) << c.name;
        // Both kinds of accessor put the new text and hash into the store at once. They differ
        // only in whether the store has also been saved by the time the call returns.
        EXPECT_EQ(store.HasUnsavedChanges(), !c.flushed) << c.name;
    }
    // Reading the early values again at the end shows that the later saves did not bring older
    // ones back.
    EXPECT_EQ(users->GetUserLevel(), 5);
    EXPECT_EQ(users->GetUserTrophy(), 7);
    EXPECT_EQ(users->GetGold(), 9);
    EXPECT_TRUE(users->GetIsGdprAccepted());
}

TEST(PlayerRecord, TheWinSequenceCountersHaveNoSaveOfTheirOwn) {
    TempDir dir;
    {
        HeadlessGame game(dir.str());
        ASSERT_TRUE(game.RunUntilScene("MenuScene"));
        Users()->IncreaseUserWinSequence();
        Users()->IncreaseUserWinSequence();
        EXPECT_EQ(Users()->GetUserWinSequenceCount(), 2);
        game.Stop();
    }
    // The game counted two wins in a row, but no record save followed the increments, so the
    // stored text still has 0 after the stop.
    EXPECT_NE(OpenStore(dir.str())->GetString(keys::kCurrentUser).find("\"WinSequence\":0,"),
              std::string::npos);
    {
        HeadlessGame game(dir.str());
        ASSERT_TRUE(game.RunUntilScene("MenuScene"));
        EXPECT_EQ(Users()->GetUserWinSequenceCount(), 0);
        Users()->IncreaseUserWinSequence();
        Users()->SetUserLevel(3);  // the next save carries it
        // The reset comes after the save that SetUserLevel made and is not saved itself. The game
        // therefore shows 0 while the stored record keeps the 1 from that save, as the check after
        // the stop confirms.
        Users()->ResetUserWinSequence();
        EXPECT_EQ(Users()->GetUserWinSequenceCount(), 0);
        game.Stop();
    }
    EXPECT_NE(OpenStore(dir.str())->GetString(keys::kCurrentUser).find("\"WinSequence\":1,"),
              std::string::npos);
}

TEST(PlayerRecord, ThePasswordGoesToTheCredentialStoreAndNeverToTheDisk) {
    // The capture has to exist before the game does, because the warning about secrets is logged
    // during the start.
    engine::LogCapture log;
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    EXPECT_TRUE(HasWarning(log, "secrets are kept in memory for this run of the game only"));
    // A distinctive value, so that finding it in a file cannot be a chance match.
    const std::string secret = "pa55-Word-4-the-switch";
    Users()->ResetUserForFacebookLogin("acc-9", secret);
    const std::string text = game.app().store()->GetString(keys::kCurrentUser);
    EXPECT_NE(text.find(R"("UserId":"acc-9","Password":"",)"), std::string::npos) << text;
    // With nothing left unsaved, the files searched next already contain the switched account.
    // Otherwise the search could pass merely because the record had not been written yet.
    EXPECT_FALSE(game.app().store()->HasUnsavedChanges()) << "the account switch is a forced save";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game.dataDir())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(ReadFile(entry.path()).find(secret), std::string::npos) << entry.path();
        }
    }

    // The restart after the switch loads the record and finds the password where it was put.
    ControllerManager::Instance()->RestartGame();
    // MenuScene is already the current scene when the restart is asked for, so a frame is run
    // before waiting for that same name again.
    game.app().Frame();
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    // The search above found the secret in none of the files, so the reloaded record cannot have
    // got it from its stored text.
    EXPECT_EQ(Users()->GetCurrentUser().Password, secret);
    EXPECT_EQ(Users()->GetCurrentUser().UserId, "acc-9");
}

}  // namespace
