// The sound setting: the first start plays sound, a toggle stores the plain form, and old or
// hand-edited stored settings are read.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"

#include "engine/log/Log.h"
#include "game/core/ControllerManager.h"
#include "game/profile/SettingsController.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/game/HeadlessGame.h"

namespace {

using namespace orbit;
using namespace profile_tests;
using testing_support::HeadlessGame;
using testing_support::TempDir;

// Follows the sound setting from the stored text through the controller to the audio listener and
// back. Tests fill the store, start a HeadlessGame on the same directory, and toggle with
// MuteAudio, which switches the sound back on when it is already muted. The settings_hash key acts
// as a marker: where it is present the text is read as plain JSON, otherwise as the old enciphered
// form. SettingsOf() is called only while a game is running.
SettingsController* SettingsOf() {
    return ControllerManager::Instance()->SettingsController;
}

TEST(SettingsRecord, AFirstStartPlaysSoundAndAToggleStoresThePlainForm) {
    TempDir dir;
    {
        engine::LogCapture log;
        HeadlessGame game(dir.str());
        ASSERT_TRUE(game.RunUntilScene("MenuScene"));
        EXPECT_FALSE(SettingsOf()->IsAudioMuted());
        EXPECT_EQ(engine::AudioListener::volume, 1.f) << "the setting is applied at start";
        EXPECT_FALSE(game.app().store()->HasKey(keys::kSettings)) << "not written until the first toggle";
        SettingsOf()->MuteAudio();
        EXPECT_TRUE(SettingsOf()->IsAudioMuted());
        EXPECT_EQ(engine::AudioListener::volume, 0.f) << "muting reaches the listener";
        EXPECT_EQ(game.app().store()->GetString(keys::kSettings), R"({"IsAudioMuted":true})");
        // The value is the four-letter text "null", not a hash of the settings.
        EXPECT_EQ(game.app().store()->GetString(keys::kSettingsHash), "null");
        EXPECT_TRUE(game.app().store()->HasUnsavedChanges()) << "the toggle saves without a flush";
        game.Stop();
    }
    HeadlessGame game(dir.str());
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    // The toggle was still unsaved when Stop was called, so reading it back here shows that it
    // reached the disk by the end of the first game.
    EXPECT_TRUE(SettingsOf()->IsAudioMuted());
    SettingsOf()->MuteAudio();
    EXPECT_EQ(game.app().store()->GetString(keys::kSettings), R"({"IsAudioMuted":false})");
}

TEST(SettingsRecord, StoredSettingsAreReadInEveryForm) {
    // The marker decides how the text is read. The same kind of JSON mutes the sound in the first
    // case, but without the marker it is taken for the old form, fails as Base64 and leaves the
    // sound on.
    struct Case {
        const char* name;
        std::string settings;
        bool marker;  // "settings_hash" present
        bool muted;
        const char* warning;
    } cases[] = {
        {"hand-edited plain form, any marker value", R"({"IsAudioMuted":true,"Volume":3})", true, true,
         nullptr},
        {"old enciphered form", Fixture("settings.cipher.txt"), false, true, nullptr},
        {"old form that is not Base64", "{\"IsAudioMuted\":true}", false, false,
         "Stored settings \"settings\" have no hash marker and the legacy value is not Base64; sound stays "
         "on"},
        {"old form that is not a record", Fixture("not_a_record.cipher.txt"), false, false,
         "Stored settings \"settings\" (legacy form) are not a settings record ("},
        {"plain form that is not a record", "muted", true, false,
         "Stored settings \"settings\" are not a settings record ("},
    };
    for (const auto& c : cases) {
        TempDir dir;
        EditStore(dir.str(), [&](engine::KeyValueStore& s) {
            s.SetString(keys::kSettings, c.settings);
            // An arbitrary value is stored to show that only the presence of the key matters.
            if (c.marker) s.SetString(keys::kSettingsHash, "anything");
        });
        engine::LogCapture log;
        HeadlessGame game(dir.str());
        ASSERT_TRUE(game.RunUntilScene("MenuScene"));
        EXPECT_EQ(SettingsOf()->IsAudioMuted(), c.muted) << c.name;
        if (c.warning) {
            EXPECT_TRUE(HasWarning(log, c.warning)) << c.name;
        }
        // One toggle must give the opposite of what was read, so the stored text is checked
        // against c.muted. This holds for unreadable settings too: they count as sound on, and the
        // toggle replaces them with a valid muted record.
        SettingsOf()->MuteAudio();
        EXPECT_EQ(game.app().store()->GetString(keys::kSettings),
                  c.muted ? R"({"IsAudioMuted":false})" : R"({"IsAudioMuted":true})")
            << c.name;
        // Cases that began without the marker have it now, so the next start reads the new text as
        // plain JSON.
        EXPECT_EQ(game.app().store()->GetString(keys::kSettingsHash), "null") << c.name;
    }
}

}  // namespace
