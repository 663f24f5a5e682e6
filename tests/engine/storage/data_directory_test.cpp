/*
 * Runs ResolveDataDirectory over tables of cases, each giving an optional explicit path and the
 * environment values to use, so the variables of the machine running the tests play no part. The
 * first test checks the order of preference and that the chosen folder exists afterwards; the
 * second checks that a refusal names its cause. Folders to be created and files that stand in the
 * way lie under a temporary folder.
 */
#include "engine/storage/DataDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempDir.h"

using engine::DataDirectoryEnvironment;
using engine::ResolveDataDirectory;

TEST(DataDirectory, ChoosesTheFirstUsableSourceAndCreatesTheFolder) {
    testing_support::TempDir tmp("orbit-datadir");
    const std::string root = tmp.str();
    struct Case {
        const char* name;
        std::optional<std::string> explicitDir;
        DataDirectoryEnvironment environment;
        std::string expected;
    };
    // An explicit path is taken as given, less its trailing slash, while the other sources get the
    // program's name appended: /xdg becomes /xdg/orbit-rush.
    const Case cases[] = {
        {"explicit wins", root + "/given/", {root + "/xdg", root + "/home"}, root + "/given"},
        {"xdg", std::nullopt, {root + "/xdg", root + "/home"}, root + "/xdg/orbit-rush"},
        {"relative xdg is ignored",
         std::nullopt,
         {"relative/xdg", root + "/home"},
         root + "/home/.local/share/orbit-rush"},
        {"home", std::nullopt, {"", root + "/home2"}, root + "/home2/.local/share/orbit-rush"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = ResolveDataDirectory(c.explicitDir, "orbit-rush", c.environment);
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(result.value(), std::filesystem::path(c.expected));
        EXPECT_TRUE(std::filesystem::is_directory(result.value()));
        // Resolving again finds the existing folder.
        EXPECT_EQ(ResolveDataDirectory(c.explicitDir, "orbit-rush", c.environment).value(), result.value());
    }
}

TEST(DataDirectory, ReportsWhyNoFolderCanBeUsed) {
    testing_support::TempDir tmp("orbit-datadir");
    std::ofstream(tmp.path() / "a-file") << "x";
    struct Case {
        const char* name;
        std::optional<std::string> explicitDir;
        DataDirectoryEnvironment environment;
        const char* fragment;
    };
    // An empty explicit value counts as a mistake rather than as unset: that row also has a home
    // value, yet it must fail and name the option.
    const Case cases[] = {
        {"nothing set", std::nullopt, {"", ""}, "HOME"},
        {"empty explicit value", std::string(), {"", "/home/someone"}, "--data-dir"},
        {"explicit path is a file", (tmp.path() / "a-file").string(), {"", ""}, "a-file"},
        {"below a file", (tmp.path() / "a-file" / "sub").string(), {"", ""}, "a-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = ResolveDataDirectory(c.explicitDir, "orbit-rush", c.environment);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error().find(c.fragment), std::string::npos) << result.error();
    }
}
