// Local notifications: the sandbox's schedule file, and the exact command lines of the desktop
// form (transient systemd user timers running notify-send), run through a recording runner.
#include "platform/notifications/NotificationService.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// Checks two notification services that take the same reminders through Schedule and Cancel. The
// sandbox one keeps them in a JSON file, so a second object on the same path stands for the next
// run of the game. The systemd one turns each call into an argument list for an injected runner,
// which lets the test compare whole commands without starting a timer. Reminder builds the shared
// input, and a last test runs real programs through RunCommand.
LocalNotification Reminder(std::int64_t delay, NotificationRepeat repeat = NotificationRepeat::None) {
    LocalNotification n;
    n.title = "Orbit Rush";
    // Quotes, a semicolon and a command substitution: a shell would change or run this text, so it
    // must arrive unaltered as one argument.
    n.alertBody = "Come back; it's \"fun\" $(rm -rf ~)";
    n.delaySeconds = delay;
    // Counted from a fixed 1000 instead of the clock, so the stored date can be compared exactly.
    n.fireDate = 1000 + delay;
    n.repeat = repeat;
    return n;
}

}  // namespace

TEST(SandboxNotifications, KeepTheScheduleInTheDataDirectoryWithIdentifiersThatNeverRepeat) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "notifications" / "schedule.json";
    std::string first, second;
    {
        // The inner scope destroys this service before the next one opens the file, so only what
        // was written to disk carries over.
        SandboxNotificationService sandbox(file);
        EXPECT_TRUE(sandbox.RegisterKinds(kAlert | kBadge | kSound));
        auto a = sandbox.Schedule(Reminder(86400));
        auto b = sandbox.Schedule(Reminder(2592000, NotificationRepeat::Monthly));
        ASSERT_TRUE(a && b);
        first = a.value();
        second = b.value();
        EXPECT_NE(first, second);
        EXPECT_TRUE(sandbox.Cancel(first));
        EXPECT_TRUE(sandbox.Cancel("sandbox-999")) << "a reminder that already fired cancels quietly";
    }
    SandboxNotificationService again(file);  // the next run of the game
    const auto left = again.Scheduled();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].identifier, second);
    EXPECT_EQ(left[0].fireDate, 1000 + 2592000);
    EXPECT_EQ(left[0].repeat, "monthly");
    // The identifier in first was cancelled and is gone from the list, so its absence there must
    // not make it free for reuse.
    auto c = again.Schedule(Reminder(60));
    ASSERT_TRUE(c);
    EXPECT_NE(c.value(), first) << "a cancelled identifier is never handed out again";

    // A schedule file that is not one fails clearly, and is not overwritten.
    std::ofstream(file) << "not json";
    // The temporary stream above closes at the end of its statement, so the bad text is already on
    // disk. The service loaded a good schedule earlier, yet it must still notice the change and
    // refuse.
    EXPECT_FALSE(again.Schedule(Reminder(60)));
    std::ifstream in(file);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "not json");
}

TEST(SystemdNotifications, EveryReminderIsATransientUserTimerRunningNotifySend) {
    std::vector<std::vector<std::string>> ran;
    bool fail = false;
    int n = 0;
    SystemdNotificationService desktop(
        "Orbit Rush",
        [&](const std::vector<std::string>& argv) -> engine::Result<void> {
            // Recorded before the failure check, so a refused command is listed too.
            ran.push_back(argv);
            if (fail) return engine::Fail("systemd-run ended with status 1");
            // The name generator below counts up from 1, which makes the unit names in the
            // expected commands predictable.
            return engine::Ok();
        },
        [&] { return "orbit-rush-reminder-test-" + std::to_string(++n); });

    auto day1 = desktop.Schedule(Reminder(86400));
    ASSERT_TRUE(day1);
    EXPECT_EQ(day1.value(), "orbit-rush-reminder-test-1") << "the identifier is the unit's name";
    auto day30 = desktop.Schedule(Reminder(2592000, NotificationRepeat::Monthly));
    ASSERT_TRUE(day30);
    ASSERT_TRUE(desktop.Cancel(day1.value()));
    const std::string body = "Come back; it's \"fun\" $(rm -rf ~)";  // one argument, never a shell's
    // A one-off reminder gets only --on-active; the monthly one adds --on-unit-active with the
    // same 2592000 seconds, so it fires again every 30 days. The bare -- ends option parsing, so a
    // title or body starting with a dash stays text. Cancel stops the unit's .timer.
    const std::vector<std::vector<std::string>> expected = {
        {"systemd-run", "--user", "--quiet", "--collect", "--unit=orbit-rush-reminder-test-1",
         "--description=Orbit Rush reminder", "--on-active=86400s", "--", "notify-send",
         "--app-name=Orbit Rush", "--", "Orbit Rush", body},
        {"systemd-run", "--user", "--quiet", "--collect", "--unit=orbit-rush-reminder-test-2",
         "--description=Orbit Rush reminder", "--on-active=2592000s", "--on-unit-active=2592000s", "--",
         "notify-send", "--app-name=Orbit Rush", "--", "Orbit Rush", body},
        {"systemctl", "--user", "stop", "--", "orbit-rush-reminder-test-1.timer"},
    };
    EXPECT_EQ(ran, expected);

    // A stored identifier that is not one of ours never reaches systemctl.
    ran.clear();
    // Some of these carry the right prefix but continue with a semicolon or a space, so checking
    // the prefix alone would let them through.
    for (const char* foreign :
         {"ssh.service", "orbit-rush-reminder-x;reboot", "--all", "", "orbit-rush-reminder-a b"})
        EXPECT_FALSE(desktop.Cancel(foreign)) << foreign;
    EXPECT_TRUE(ran.empty());

    // The runner captured this flag by reference, so its next call fails and Schedule must pass
    // that error on.
    fail = true;
    auto refused = desktop.Schedule(Reminder(60));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("status 1"), std::string::npos) << refused.error();
}

TEST(SystemdNotifications, RunCommandReportsHowTheProgramEnded) {
    EXPECT_TRUE(RunCommand({"true"}));
    auto failed = RunCommand({"false"});
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find("status 1"), std::string::npos);
    // A program that cannot be found and an empty argument list both come back as errors.
    EXPECT_FALSE(RunCommand({"orbit-rush-no-such-program"}));
    EXPECT_FALSE(RunCommand({}));
}
