// The game in its window on a private X display, with xdotool moving the keyboard focus to the
// root window and back, the way a player switches to another program: while the window has no
// focus game time stands still, and the focus coming back schedules the three reminders afresh.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDisplay.h"

using testing_support::GameProcess;
using Json = GameProcess::Json;

namespace {

std::vector<std::string> ScheduledIdentifiers(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> ids;
    const auto schedule = nlohmann::json::parse(text.str(), nullptr, false);
    if (schedule.is_discarded()) return ids;
    for (const auto& entry : schedule.value("entries", nlohmann::json::array()))
        ids.push_back(entry.value("identifier", ""));
    return ids;
}

}  // namespace

TEST(WindowFocus, TimeStandsStillWithoutTheFocusAndItsReturnReschedulesTheReminders) {
    if (testing_support::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    std::string error;
    auto display = testing_support::XvfbDisplay::Start(1280, 1400, error);
    if (!display) GTEST_SKIP() << "no Xvfb display: " << error;
    testing_support::TempDir dir{"orbit-focus"};
    auto game = GameProcess::Start(
        std::string(ORBIT_BINARY_DIR) + "/game/orbit-rush", {"--automation", "--data-dir", dir.str()},
        {"DISPLAY=" + display->name(), "SDL_AUDIODRIVER=dummy"}, (dir.path() / "stderr.txt").string(), error);
    ASSERT_TRUE(game) << error;
    ASSERT_TRUE(game->Greeting().value("window", false)) << game->StderrText();
    auto ok = [&](const std::string& command) {
        Json answer = game->Command(command);
        EXPECT_TRUE(answer.value("ok", false)) << command << " -> " << answer.dump() << "\n"
                                               << game->StderrText();
        return answer;
    };
    auto xdotool = [&](std::vector<std::string> args, std::string* out = nullptr) {
        args.insert(args.begin(), "xdotool");
        return testing_support::RunOnDisplay(*display, args, out);
    };
    ok("until scene MenuScene");
    const auto schedule = dir.path() / "notifications" / "schedule.json";
    const auto first = ScheduledIdentifiers(schedule);
    ASSERT_EQ(first.size(), 3u) << "the first focus of the run schedules the three";

    std::string window, root;
    ASSERT_EQ(xdotool({"search", "--sync", "--limit", "1", "--name", "Orbit Rush"}, &window), 0);
    ASSERT_EQ(xdotool({"search", "--maxdepth", "0", "--limit", "1", "--name", ""}, &root), 0);
    window = window.substr(0, window.find('\n'));
    root = root.substr(0, root.find('\n'));
    ASSERT_EQ(xdotool({"windowfocus", "--sync", window}), 0);
    ok("focus window");  // from here on the real window's focus counts
    ok("seconds 0.5");

    // Away: the frames go on, game time does not.
    ASSERT_EQ(xdotool({"windowfocus", "--sync", root}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ok("frames 2");  // the window hears of it
    const Json away = ok("state");
    EXPECT_FALSE(away.value("focused", true)) << game->StderrText();
    ok("seconds 2");
    const Json later = ok("state");
    EXPECT_EQ(later["gameTime"], away["gameTime"]) << "game time stood still";
    EXPECT_GT(later["time"].get<double>(), away["time"].get<double>() + 1.9) << "real time did not";
    EXPECT_EQ(ScheduledIdentifiers(schedule), first) << "losing the focus changes no reminder";

    // Back: time goes on and the reminders are new.
    ASSERT_EQ(xdotool({"windowfocus", "--sync", window}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ok("frames 2");
    const Json back = ok("state");
    EXPECT_TRUE(back.value("focused", false));
    ok("seconds 1");
    EXPECT_GT(ok("state")["gameTime"].get<double>(), back["gameTime"].get<double>() + 0.9);
    const auto again = ScheduledIdentifiers(schedule);
    ASSERT_EQ(again.size(), 3u) << "exactly three, the old ones cancelled";
    for (const std::string& id : again) EXPECT_EQ(std::count(first.begin(), first.end(), id), 0) << id;
    ok("quit");
}
