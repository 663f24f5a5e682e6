/*
 * Checks how named text files are looked up under a root folder, and how that root is chosen. The
 * fixture builds a small resource tree in a temporary folder before each of its tests, and each
 * test then points its own TextResources at that tree or at a subfolder. Found, absent and refused
 * names are told apart by the returned value, the error text and what reaches the log. The root
 * tests call the static FindRoot directly, without the fixture.
 */
#include "engine/resources/TextResources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/Log.h"
#include "tests/support/TempDir.h"

using engine::LogCapture;
using engine::LogChannel;
using engine::TextResources;

namespace {

// Binary mode keeps "\r\n" as given on every platform. The stream is a temporary, so the file is
// flushed and closed before the function returns and can be read at once.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class TextResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write(root_ / "Levels" / "Level-7.json", "{\"level\":7}");
        Write(root_ / "Levels" / "Level-70.json", "{\"level\":70}");
        Write(root_ / "Levels" / "Level-8.txt", "eight\r\nlines\n");
        Write(root_ / "notes", "no extension");
        Write(tmp_.path() / "secret.txt", "outside the root");
        // The link itself sits inside the root and only its target is outside, so a check of the
        // name's spelling alone would pass it. It comes after the writes because they create the
        // Levels folder.
        std::filesystem::create_symlink(tmp_.path() / "secret.txt", root_ / "Levels" / "Level-9.json");
    }

    testing_support::TempDir tmp_{"orbit-resources"};
    // Initialised from tmp_, so it must stay declared after it.
    std::filesystem::path root_ = tmp_.path() / "resources";
};

TEST_F(TextResourcesTest, FindsAFileByItsStemWithAnyExtension) {
    TextResources resources(root_);
    const std::pair<const char*, const char*> cases[] = {
        {"Levels/Level-7", "{\"level\":7}"},
        {"Levels/Level-70", "{\"level\":70}"},   // not confused with Level-7
        {"Levels/Level-8", "eight\r\nlines\n"},  // read as it is, line ends included
        {"Levels/Level-7.json", "{\"level\":7}"},
        {"notes", "no extension"},
        {"./Levels/Level-7", "{\"level\":7}"},
    };
    for (auto [name, text] : cases) {
        SCOPED_TRACE(name);
        auto result = resources.Load(name);
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(result->text, text);
        EXPECT_TRUE(resources.Exists(name));
    }
}

TEST_F(TextResourcesTest, AMissingResourceIsAnErrorValueNotALoggedFault) {
    TextResources resources(root_);
    LogCapture log;
    // "Levels/Level" is a mere prefix of real stems and "Levels" is a folder: neither counts as a
    // match.
    for (const char* name : {"Levels/Level-1", "Levels/Level", "Levels", "Nowhere/Level-7"}) {
        SCOPED_TRACE(name);
        auto result = resources.Load(name);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error().find("no text resource"), std::string::npos) << result.error();
        EXPECT_FALSE(resources.Exists(name));
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TextResourcesTest, NamesThatWouldLeaveTheRootAreRefused) {
    // With Levels as the root, "../../resources/notes" leads to a file that does exist, so its
    // refusal can't come from a failed lookup.
    TextResources resources(root_ / "Levels");
    // The names are std::string so that one can hold a NUL: the length 20 is 7 for "Level-7", 1
    // for the NUL and 12 for the rest. Without it the string would end at "Level-7", a name that
    // loads.
    const std::pair<std::string, const char*> cases[] = {
        {(tmp_.path() / "secret").string(), "absolute"},
        {"/etc/passwd", "absolute"},
        {"../secret", "\"..\""},
        {"../../resources/notes", "\"..\""},
        {"sub/../../secret", "\"..\""},
        {std::string("Level-7\0../../secret", 20), "NUL"},
        {"", "empty"},
        {"Levels/", "folder"},
        {"Level-9", "leads outside"},  // a link to a file outside the root
    };
    for (const auto& [name, fragment] : cases) {
        SCOPED_TRACE(name);
        // A new capture for each name, so the count below covers this one Load.
        LogCapture log;
        auto result = resources.Load(name);
        EXPECT_FALSE(result);
        EXPECT_TRUE(result->text.empty());
        EXPECT_NE(result.error().find(fragment), std::string::npos) << result.error();
        EXPECT_EQ(log.Count(result.error()), 1) << "a refusal is logged as an error";
        EXPECT_FALSE(resources.Exists(name));
    }
}

TEST(TextResourcesRoot, PrefersTheVariableThenAResourcesFolderAboveTheProgram) {
    testing_support::TempDir tmp("orbit-resources-root");
    const auto base = tmp.path();
    std::filesystem::create_directories(base / "install" / "resources");
    std::filesystem::create_directories(base / "install" / "build" / "bin");
    std::filesystem::create_directories(base / "custom");
    const auto program = base / "install" / "build" / "bin" / "orbit-rush";

    EXPECT_EQ(TextResources::FindRoot((base / "custom").string(), program), base / "custom");
    EXPECT_EQ(TextResources::FindRoot("", program), base / "install" / "resources");
    EXPECT_EQ(TextResources::FindRoot((base / "missing").string(), program), base / "install" / "resources");

    // Made only now: the nearest folder wins, so it would have changed the two fallback results
    // above.
    std::filesystem::create_directories(base / "install" / "build" / "bin" / "resources");
    EXPECT_EQ(TextResources::FindRoot("", program), base / "install" / "build" / "bin" / "resources");
}

TEST(TextResourcesRoot, TheShippedLevelsAreFoundFromTheTestProgram) {
    auto root = TextResources::FindRoot("", std::string(ORBIT_BINARY_DIR) + "/tests/engine_tests");
    if (!root) GTEST_SKIP() << "the build folder is not inside the source tree";
    EXPECT_TRUE(std::filesystem::is_directory(*root / "Levels"));
}

}  // namespace
