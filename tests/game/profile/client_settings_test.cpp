// The client settings file: where it is found, what a good one holds, and the clear error a
// missing or malformed one gives.
#include "game/core/ClientSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/TempDir.h"

namespace {

using orbit::LoadClientSettings;

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the string
    // literals used here do.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may not survive the change.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // Restoring separates a variable that was unset from one that was set to an empty string; the
    // first is removed again, not left empty.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Each member has exactly the required size: 10, 9 and 10 characters, and 26 hexadecimal digits
// for 13 bytes. The extra "Unknown" member shows that unrecognised names are accepted.
const char* kGood = R"({"HashPrefix":"0123456789","StorageSalt":"abcdefghi","LegacyPassphrase":"ABCDEFGHIJ",
    "LegacySaltHex":"000102030405060708090a0b0c","ServerUrl":"https://example.org/","Unknown":1})";

std::filesystem::path Write(const testing_support::TempDir& dir, const std::string& text) {
    auto path = dir.path() / "client.json";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(ClientSettings, TheDevelopmentFileIsFoundInTheSourceTreeAndValid) {
    const auto found = orbit::FindClientSettingsFile();
    ASSERT_TRUE(found) << found.error();
    const auto& path = found.value();
    // This holds only while ORBIT_CLIENT_SETTINGS is unset, since that variable replaces the
    // search, as the last test in this file shows.
    EXPECT_EQ(path, std::filesystem::path(ORBIT_SOURCE_DIR) / "config" / "client.json");
    auto loaded = LoadClientSettings(path);
    ASSERT_TRUE(loaded) << loaded.error();
    // Only sizes are checked, so the values in the development file can change without breaking
    // the test.
    EXPECT_EQ(loaded->HashPrefix.size(), 10u);
    EXPECT_EQ(loaded->StorageSalt.size(), 9u);
    EXPECT_EQ(loaded->LegacyPassphrase.size(), 10u);
    EXPECT_EQ(loaded->legacySalt.size(), 13u);
    ASSERT_NE(orbit::GetClientSettings(), nullptr);
    EXPECT_TRUE(orbit::ClientSettingsError().empty());
}

TEST(ClientSettings, AGoodFileDecodesTheSaltAndEnvironmentOverridesWin) {
    testing_support::TempDir dir;
    const auto path = Write(dir, kGood);
    auto loaded = LoadClientSettings(path);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->HashPrefix, "0123456789");
    // Two digits make one byte: "00" gives 0 and the final "0c" gives 12.
    EXPECT_EQ(loaded->legacySalt, (std::vector<unsigned char>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The good file has no such member and still loads, so this setting is optional and defaults
    // to empty.
    EXPECT_EQ(loaded->RemoteSettingsUrl, "");

    // An override is named ORBIT_CLIENT_ followed by the member name in upper case. The variables
    // are read at each load, so loading the same file again picks them up.
    ScopedEnv prefix("ORBIT_CLIENT_HASHPREFIX", "9876543210");
    ScopedEnv url("ORBIT_CLIENT_REMOTESETTINGSURL", "https://example.org/remote");
    loaded = LoadClientSettings(path);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->HashPrefix, "9876543210");
    EXPECT_EQ(loaded->RemoteSettingsUrl, "https://example.org/remote");
}

TEST(ClientSettings, ABadFileGivesAnErrorThatSaysWhatIsWrong) {
    struct Case {
        std::string text;
        const char* error;
    };
    // Starts from the good file and changes one member, so the error can only come from that
    // member. The text "<absent>" is a marker that removes it.
    auto with = [](const std::string& member, const std::string& value) {
        nlohmann::json j = nlohmann::json::parse(kGood);
        if (value == "<absent>")
            j.erase(member);
        else
            j[member] = value;
        return j.dump();
    };
    // The error is matched as a part of the message. "ABCDEFGHI\n" has the right length of 10 but
    // ends in an unprintable character, and the "zz" salt has the right 26 characters but is not
    // hexadecimal, so size alone is not enough to pass.
    const Case cases[] = {
        {"{not json", "client.json: "},
        {"[1,2]", "expected an object"},
        {with("HashPrefix", "<absent>"), "HashPrefix is missing"},
        {with("HashPrefix", "short"),
         "HashPrefix must be 10 printable ASCII characters (it has 5 characters)"},
        {with("StorageSalt", "abcdefghij"), "StorageSalt must be 9 printable ASCII characters"},
        {with("LegacyPassphrase", "ABCDEFGHI\n"), "LegacyPassphrase must be 10 printable ASCII characters"},
        {with("LegacySaltHex", "<absent>"), "LegacySaltHex is missing"},
        {with("LegacySaltHex", "0001"), "LegacySaltHex must be 13 bytes written as 26 hexadecimal digits"},
        {with("LegacySaltHex", "zz0102030405060708090a0b0c"), "LegacySaltHex must be 13 bytes"},
        {R"({"HashPrefix":12})", "HashPrefix: expected a string"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        auto loaded = LoadClientSettings(Write(dir, c.text));
        EXPECT_FALSE(loaded) << c.text;
        EXPECT_NE(loaded.error().find(c.error), std::string::npos) << loaded.error();
    }
    // Nothing is written to this directory, so the load fails on reading, before any parsing.
    testing_support::TempDir dir;
    auto missing = LoadClientSettings(dir.path() / "absent.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error().find("absent.json: cannot read the file"), std::string::npos)
        << missing.error();
}

TEST(ClientSettings, AnExplicitFileIsTheOnlyPlaceLookedAt) {
    testing_support::TempDir dir;
    ScopedEnv env("ORBIT_CLIENT_SETTINGS", (dir.path() / "typo.json").string());
    const auto typo = orbit::FindClientSettingsFile();
    EXPECT_FALSE(typo) << "no fallback to the development file";
    // The message lists a single path, which shows that no second place was tried.
    EXPECT_EQ(typo.error(), "no settings file found (looked at " + (dir.path() / "typo.json").string() + ")");
    const auto path = Write(dir, kGood);
    // A second guard on the same variable is fine: destruction runs in reverse, putting back the
    // "typo.json" value first and then whatever was set before the test.
    ScopedEnv real("ORBIT_CLIENT_SETTINGS", path.string());
    EXPECT_EQ(orbit::FindClientSettingsFile().value(), path);
}

}  // namespace
