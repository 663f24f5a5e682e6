#pragma once
// The native services' local notifications: reminders the device shows at a set time, even
// when the game is not running. The game registers the kinds it uses once, schedules each
// reminder and keeps the identifier it gets back, and cancels a reminder by that identifier.
//
// Two forms: on a desktop with a systemd user manager every reminder is a transient user timer
// that runs notify-send when it fires (the identifier is the unit's name); elsewhere (headless
// runs, tests, machines without a user manager) a sandbox keeps the schedule in a file of the
// data directory and logs what it would show.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace platform {

enum class NotificationRepeat { None, Monthly };

struct LocalNotification {
    std::string title;       // Android's title
    std::string tickerText;  // Android's ticker
    std::string alertBody;
    bool hasAction = false;   // iOS: an action button...
    std::string alertAction;  // ...with this label
    std::string soundName;
    std::map<std::string, std::string> userData;
    std::int64_t fireDate = 0;      // seconds since 1970-01-01 UTC
    std::int64_t delaySeconds = 0;  // from now until fireDate
    NotificationRepeat repeat = NotificationRepeat::None;
};

enum NotificationKind : unsigned { kBadge = 1, kSound = 2, kAlert = 4 };

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual const char* name() const = 0;
    // Registers the kinds (a combination of NotificationKind) the game shows.
    virtual engine::Result<void> RegisterKinds(unsigned kinds) = 0;
    // Schedules the reminder; its identifier on success.
    virtual engine::Result<std::string> Schedule(const LocalNotification& notification) = 0;
    virtual engine::Result<void> Cancel(const std::string& identifier) = 0;
};

// Keeps the schedule in `file` (JSON) and logs each reminder it would show. Identifiers are
// "sandbox-" and a number that never repeats for the file.
class SandboxNotificationService : public NotificationService {
public:
    struct Entry {
        std::string identifier;
        std::string title;
        std::string alertBody;
        std::int64_t fireDate = 0;
        std::string repeat;  // "none" or "monthly"
        template <class V>
        void Visit(V& v) {
            v("identifier", identifier);
            v("title", title);
            v("alertBody", alertBody);
            v("fireDate", fireDate);
            v("repeat", repeat);
        }
    };

    explicit SandboxNotificationService(std::filesystem::path file);
    const char* name() const override { return "sandbox"; }
    engine::Result<void> RegisterKinds(unsigned kinds) override;
    engine::Result<std::string> Schedule(const LocalNotification& notification) override;
    engine::Result<void> Cancel(const std::string& identifier) override;

    // What is scheduled now, read from the file.
    std::vector<Entry> Scheduled() const;
    int registrations() const { return registrations_; }
    const std::filesystem::path& file() const { return file_; }

private:
    struct Schedule_ {
        std::int64_t next = 1;
        std::vector<Entry> entries;
        template <class V>
        void Visit(V& v) {
            v("next", next);
            v("entries", entries);
        }
    };
    engine::Result<Schedule_> Load() const;
    engine::Result<void> Store(const Schedule_& schedule) const;

    std::filesystem::path file_;
    int registrations_ = 0;
};

// Starts a program with its argument vector (argv[0] is looked up on PATH; never a shell) and
// waits for it; fails with the reason when it cannot start or ends with another status than 0.
using CommandRunner = std::function<engine::Result<void>(const std::vector<std::string>& argv)>;
engine::Result<void> RunCommand(const std::vector<std::string>& argv);

// Every reminder a transient systemd user timer running notify-send.
class SystemdNotificationService : public NotificationService {
public:
    // `unitName` makes a fresh unit name per reminder; tests give fixed ones.
    SystemdNotificationService(std::string appName, CommandRunner run = RunCommand,
                               std::function<std::string()> unitName = {});
    const char* name() const override { return "systemd"; }
    engine::Result<void> RegisterKinds(unsigned kinds) override;
    engine::Result<std::string> Schedule(const LocalNotification& notification) override;
    engine::Result<void> Cancel(const std::string& identifier) override;

    // The command lines, as argument vectors.
    std::vector<std::string> ScheduleCommand(const std::string& unit, const LocalNotification& n) const;
    static std::vector<std::string> CancelCommand(const std::string& unit);
    // Only names this service makes are ever handed to systemctl.
    static bool IsOurUnitName(const std::string& unit);

    // Is there a user manager to talk to, and are systemd-run and notify-send installed?
    static bool Available();

private:
    std::string appName_;
    CommandRunner run_;
    std::function<std::string()> unitName_;
};

}  // namespace platform
