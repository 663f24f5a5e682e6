/*
 * Turns each reminder into a transient systemd user timer by running command-line tools. Schedule
 * takes a unit name, checks it, builds an argument vector and passes it to the runner; the
 * returned name is all that Cancel needs, and the service keeps no list of its own. The
 * constructor accepts another runner or name maker, and empty ones fall back to RunCommand and
 * FreshUnitName. Available is a separate question for the caller to ask beforehand, since the
 * other methods do not consult it.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/log/Log.h"
#include "platform/notifications/NotificationService.h"

extern char** environ;

namespace platform {

namespace {

// Used both to make names and to recognise them, so changing it would make Cancel refuse
// identifiers that were stored earlier.
constexpr const char* kUnitPrefix = "orbit-rush-reminder-";

// Joins the second, the process id and a counter, for example "1700000000-4242-1" and then
// "1700000000-4242-2". The counter separates reminders made within one second, the process id two
// running games. Digits and hyphens alone keep the name acceptable to IsOurUnitName.
std::string FreshUnitName() {
    static std::atomic<int> counter{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::string(kUnitPrefix) +
           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count()) + "-" +
           std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    std::size_t start = 0;
    // For "/usr/bin:/bin" the first pass takes 0 to 8, the second starts at 9, finds no colon and
    // ends the loop. Empty entries are skipped.
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace

engine::Result<void> RunCommand(const std::vector<std::string>& argv) {
    if (argv.empty()) return engine::Fail("no command");
    // posix_spawnp wants writable strings, so the arguments are copied. The pointers lead into
    // these copies, which must stay unchanged until the spawn.
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0].c_str(), nullptr, nullptr, pointers.data(), environ);
    if (rc != 0) return engine::Fail("cannot start " + argv[0] + ": " + std::strerror(rc));
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; any other error means the child's
    // status cannot be had.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return engine::Fail("lost " + argv[0] + ": " + std::strerror(errno));
    // A child killed by a signal has no exit status to read, so this is tested first.
    if (!WIFEXITED(status)) return engine::Fail(argv[0] + " did not end normally");
    if (WEXITSTATUS(status) != 0)
        return engine::Fail(argv[0] + " ended with status " + std::to_string(WEXITSTATUS(status)));
    return engine::Ok();
}

SystemdNotificationService::SystemdNotificationService(std::string appName, CommandRunner run,
                                                       std::function<std::string()> unitName)
    : appName_(std::move(appName)),
      run_(run ? std::move(run) : RunCommand),
      unitName_(unitName ? std::move(unitName) : FreshUnitName) {}

bool SystemdNotificationService::Available() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    std::error_code ec;
    // No program is run to find out: the manager's socket in the runtime directory is taken as the
    // sign that it is there.
    if (!std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", ec)) return false;
    return OnPath("systemd-run") && OnPath("notify-send") && OnPath("systemctl");
}

bool SystemdNotificationService::IsOurUnitName(const std::string& unit) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. With letters, digits and hyphens alone allowed below, a name cannot carry a path, a
    // glob pattern or a unit suffix.
    if (unit.rfind(kUnitPrefix, 0) != 0 || unit.size() > 200) return false;
    for (unsigned char c : unit)
        if (!std::isalnum(c) && c != '-') return false;
    return true;
}

std::vector<std::string> SystemdNotificationService::ScheduleCommand(const std::string& unit,
                                                                     const LocalNotification& n) const {
    // The timer counts from the moment it is made and fireDate is not read, so delaySeconds must
    // be current. A delay of zero or less becomes one second, and an overdue reminder shows almost
    // at once.
    const std::int64_t delay = n.delaySeconds > 0 ? n.delaySeconds : 1;
    // Two "--" words follow further down: the first ends systemd-run's own options, the second
    // those of notify-send, so a title that begins with a dash is still shown as text.
    std::vector<std::string> argv = {
        "systemd-run",
        "--user",
        "--quiet",
        "--collect",
        "--unit=" + unit,
        "--description=" + appName_ + " reminder",
        "--on-active=" + std::to_string(delay) + "s",
    };
    // A monthly reminder fires again every thirty days after it last fired.
    if (n.repeat == NotificationRepeat::Monthly) argv.push_back("--on-unit-active=2592000s");
    // The timer starts notify-send with these words as its arguments; no shell reads them.
    argv.insert(argv.end(), {"--", "notify-send", "--app-name=" + appName_, "--", n.title, n.alertBody});
    return argv;
}

// Identifiers carry no suffix, so it is added here. Stopping the timer is what keeps the reminder
// from firing.
std::vector<std::string> SystemdNotificationService::CancelCommand(const std::string& unit) {
    return {"systemctl", "--user", "stop", "--", unit + ".timer"};
}

engine::Result<void> SystemdNotificationService::RegisterKinds(unsigned) {
    // A desktop shows every kind; there is nothing to ask for.
    return engine::Ok();
}

engine::Result<std::string> SystemdNotificationService::Schedule(const LocalNotification& n) {
    const std::string unit = unitName_();
    // Checked even for a new name, because the maker can be supplied from outside, and Cancel
    // would refuse a name that fails this test.
    if (!IsOurUnitName(unit)) return engine::Fail("reminder unit name \"" + unit + "\" is not one of ours");
    if (auto ran = run_(ScheduleCommand(unit, n)); !ran)
        return engine::Fail("reminder not scheduled: " + ran.error());
    return unit;
}

engine::Result<void> SystemdNotificationService::Cancel(const std::string& identifier) {
    // A stored identifier is outside input: only a name of ours goes to systemctl.
    if (!IsOurUnitName(identifier))
        return engine::Fail("\"" + identifier + "\" is not a reminder of this game");
    // With the default runner, a timer that no longer exists is judged by systemctl's exit status,
    // whereas the sandbox accepts any identifier.
    if (auto ran = run_(CancelCommand(identifier)); !ran)
        return engine::Fail("reminder not cancelled: " + ran.error());
    return engine::Ok();
}

}  // namespace platform
