// The remote-settings client: typed reads with fallbacks, and deliveries from a file or an
// address, always through Poll on the main thread.
#include "platform/remote_settings/RemoteSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/log/Log.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::TempDir;

// Polls until a delivery arrives (a file:// transfer takes a few polls at most).
bool PollUntilUpdated(platform::RemoteSettings& settings, int& updates, int before) {
    // The caller passes the number of deliveries it has already seen, and the loop ends as soon as
    // the count moves past it. With 500 tries and a 2 ms pause after each fruitless one, a
    // delivery that never comes fails after about a second instead of hanging.
    for (int i = 0; i < 500 && updates == before; ++i) {
        settings.Poll();
        if (updates == before) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return updates > before;
}

TEST(RemoteSettingsService, ReadsAreTypedAndFallBackForMissingOrMismatchedKeys) {
    TempDir dir;
    // Big is 2 to the power of 32, just too large for 32 bits even without a sign. Whole has an
    // integral value but is written with a decimal point, which is enough for GetInt to refuse it.
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(dir.path() / "remote.json")
        << R"({"Int":7,"Big":4294967296,"Neg":-3,"Float":2.5,"Flag":true,"Text":"hi","Whole":15.0})";
    auto settings = platform::OpenRemoteSettings("", dir.path() / "remote.json");
    int updates = 0;
    // The handler holds a reference to the counter, so each delivery shows up in the test's own
    // variable.
    settings->Updated.Subscribe([&] { ++updates; });
    settings->Fetch();
    EXPECT_EQ(updates, 0) << "nothing arrives before the next poll";
    // The file says 7, but the fallback is returned because Fetch alone does not change the values
    // that can be read.
    EXPECT_EQ(settings->GetInt("Int", 1), 1);
    settings->Poll();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(settings->GetInt("Int", 1), 7);
    EXPECT_EQ(settings->GetInt("Neg", 1), -3);
    EXPECT_EQ(settings->GetInt("Big", 1), 1) << "outside 32 bits";
    EXPECT_EQ(settings->GetInt("Text", 1), 1);
    EXPECT_EQ(settings->GetInt("Whole", 1), 1) << "integers only";
    EXPECT_EQ(settings->GetInt("Missing", 9), 9);
    EXPECT_FLOAT_EQ(settings->GetFloat("Float", 0), 2.5f);
    EXPECT_TRUE(settings->GetBool("Flag", false));
    // Int holds 7, and a non-zero number does not count as true; the fallback is used instead.
    EXPECT_FALSE(settings->GetBool("Int", false));
    EXPECT_EQ(settings->GetString("Text", "x"), "hi");
    EXPECT_EQ(settings->GetString("Int", "x"), "x");
    EXPECT_TRUE(settings->HasKey("Flag"));
    // A second poll without a new Fetch must not announce the same document again.
    settings->Poll();
    EXPECT_EQ(updates, 1) << "one delivery per fetch";
}

TEST(RemoteSettingsService, AnAddressIsFetchedWithoutBlockingAndDeliveredByPoll) {
    TempDir dir;
    const auto served = dir.path() / "served.json";
    std::ofstream(served) << R"({"Timeout":21})";
    // The file named as the second argument is never written, so a value of 21 can only have come
    // from the address.
    auto settings = platform::OpenRemoteSettings("file://" + served.string(), dir.path() / "unused.json");
    int updates = 0;
    settings->Updated.Subscribe([&] { ++updates; });
    settings->Fetch();
    ASSERT_TRUE(PollUntilUpdated(*settings, updates, 0));
    EXPECT_EQ(settings->GetInt("Timeout", 15), 21);

    std::ofstream(served, std::ios::trunc) << R"({"Timeout":22})";
    settings->Fetch();
    // One delivery has been counted by now, so the wait is for the second. Passing 0 here would
    // return at once and the old 21 would be read.
    ASSERT_TRUE(PollUntilUpdated(*settings, updates, 1));
    EXPECT_EQ(settings->GetInt("Timeout", 15), 22);
}

TEST(RemoteSettingsService, AnUnusableDocumentDeliversNothingAndSaysWhy) {
    struct Case {
        std::string content;  // empty: no file at all
        const char* warning;  // null: silent
    } cases[] = {
        {"", nullptr},
        {"[1,2]", "are not a JSON object; ignored"},
        {"{\"Timeout\":", "are not JSON ("},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (!c.content.empty()) std::ofstream(dir.path() / "remote.json") << c.content;
        auto settings = platform::OpenRemoteSettings("", dir.path() / "remote.json");
        int updates = 0;
        settings->Updated.Subscribe([&] { ++updates; });
        // The capture surrounds only the fetch and the poll, so the silent case can demand that no
        // line at all was logged.
        engine::LogCapture log;
        settings->Fetch();
        settings->Poll();
        EXPECT_EQ(updates, 0) << c.content;
        if (c.warning)
            EXPECT_TRUE(profile_tests::HasWarning(log, c.warning)) << c.content;
        else
            EXPECT_TRUE(log.lines().empty());
    }
    // An address that does not answer: a warning, the defaults stay.
    TempDir dir;
    // This address points into a directory where the file was never written, so the transfer
    // itself fails, unlike the cases above, where a local file is absent or cannot be used.
    auto settings = platform::OpenRemoteSettings("file://" + (dir.path() / "gone.json").string(), {});
    int updates = 0;
    settings->Updated.Subscribe([&] { ++updates; });
    engine::LogCapture log;
    settings->Fetch();
    // No delivery will come that could end a wait, so a fixed number of polls gives the transfer
    // time to fail and be reported.
    for (int i = 0; i < 50; ++i) settings->Poll();
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(profile_tests::HasWarning(log, "remote settings: fetching file://"));
}

}  // namespace
