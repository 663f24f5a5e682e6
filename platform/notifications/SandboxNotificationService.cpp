/*
 * Keeps reminders in a JSON file and logs them instead of showing them. Schedule and Cancel each
 * load the whole file, change the copy in memory and store it again, so the file is the only
 * record of what is scheduled. That cycle takes no lock, so calls on the same file must not
 * overlap.
 */
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "platform/notifications/NotificationService.h"

namespace platform {

SandboxNotificationService::SandboxNotificationService(std::filesystem::path file) : file_(std::move(file)) {}

// The kinds are only logged and the call counted; Schedule does not consult them.
engine::Result<void> SandboxNotificationService::RegisterKinds(unsigned kinds) {
    ++registrations_;
    engine::Log::Info("Notifications (sandbox): registered kinds " + std::to_string(kinds));
    return engine::Ok();
}

engine::Result<SandboxNotificationService::Schedule_> SandboxNotificationService::Load() const {
    std::error_code ec;
    // With no file yet the schedule is empty and its counter is 1, so the first identifier is
    // "sandbox-1".
    if (!std::filesystem::exists(file_, ec)) return Schedule_{};
    std::ifstream in(file_, std::ios::binary);
    if (!in) return engine::Fail("notification schedule " + file_.string() + ": cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = engine::json::FromJson<Schedule_>(text.str());
    // Unreadable text is an error and not an empty schedule; otherwise the next Store would
    // overwrite the reminders it holds.
    if (!parsed) return engine::Fail("notification schedule " + file_.string() + ": " + parsed.error());
    return std::move(parsed).value();
}

engine::Result<void> SandboxNotificationService::Store(const Schedule_& schedule) const {
    std::error_code ec;
    // The error code is not examined here: if the directory cannot be made, opening the temporary
    // file fails and is reported below.
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Written beside and renamed over, so a crash never leaves half a schedule.
    const auto temp = file_.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << engine::json::ToJson(schedule);
        // A failed open or write leaves the stream in a failed state, so this one test after the
        // flush covers all three steps. The enclosing block closes the file before it is renamed.
        if (!out.flush()) return engine::Fail("notification schedule " + temp + ": cannot write the file");
    }
    std::filesystem::rename(temp, file_, ec);
    if (ec) return engine::Fail("notification schedule " + file_.string() + ": " + ec.message());
    return engine::Ok();
}

engine::Result<std::string> SandboxNotificationService::Schedule(const LocalNotification& n) {
    auto loaded = Load();
    if (!loaded) return engine::Fail(loaded.error());
    Schedule_ schedule = std::move(loaded).value();
    Entry entry;
    // The counter is stored with the entries and never goes back: at 3 this gives "sandbox-3" and
    // saves 4, even if "sandbox-2" has been cancelled.
    entry.identifier = "sandbox-" + std::to_string(schedule.next++);
    entry.title = n.title;
    entry.alertBody = n.alertBody;
    entry.fireDate = n.fireDate;
    entry.repeat = n.repeat == NotificationRepeat::Monthly ? "monthly" : "none";
    schedule.entries.push_back(entry);
    // The identifier is given out only once the file holds the reminder.
    if (auto stored = Store(schedule); !stored) return engine::Fail(stored.error());
    engine::Log::Info("Notifications (sandbox): would show \"" + n.title + "\": \"" + n.alertBody + "\" at " +
                      std::to_string(n.fireDate) + " (" + entry.repeat + "), as " + entry.identifier);
    return entry.identifier;
}

engine::Result<void> SandboxNotificationService::Cancel(const std::string& identifier) {
    auto loaded = Load();
    if (!loaded) return engine::Fail(loaded.error());
    Schedule_ schedule = std::move(loaded).value();
    // A reminder that is no longer there (it fired) is cancelled all the same.
    std::erase_if(schedule.entries, [&](const Entry& e) { return e.identifier == identifier; });
    if (auto stored = Store(schedule); !stored) return engine::Fail(stored.error());
    engine::Log::Info("Notifications (sandbox): cancelled " + identifier);
    return engine::Ok();
}

std::vector<SandboxNotificationService::Entry> SandboxNotificationService::Scheduled() const {
    // A file that cannot be loaded looks the same here as an empty schedule; the reason is not
    // passed on.
    auto loaded = Load();
    return loaded ? loaded.value().entries : std::vector<Entry>{};
}

}  // namespace platform
