#pragma once
// Keeps three reminders scheduled on the device: one day, one week and thirty days after the
// player last brought the game to the front. Every focus gain (the first one at start too)
// cancels the three and schedules them afresh, so a player who comes back within a day never
// sees one. The identifiers the notification service hands back are stored, the only link to
// reminders that outlive the process.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace platform {
class NotificationService;
struct LocalNotification;
}  // namespace platform

namespace orbit {

class NotificationController : public engine::Component {
public:
    struct Reminder {
        const char* key;
        std::int64_t delaySeconds;
        bool monthly;
    };
    static constexpr Reminder kReminders[] = {
        {"Day1NotificationId", 86400, false},
        {"Day7NotificationId", 604800, false},
        {"Day30NotificationId", 2592000, true},
    };
    static constexpr const char* kTitle = "Orbit Rush";
    static constexpr const char* kText = "\xF0\x9F\x92\xA5 Come and explode some bricks! \xF0\x9F\x92\xA5";

    // The service to use; empty: the device's (PlatformServices) when the controller starts.
    std::shared_ptr<platform::NotificationService> Service;
    // Seconds since 1970-01-01 UTC; tests move it.
    std::function<std::int64_t()> Clock;

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // Registers alert, badge and sound notifications, once per process.
    void RegisterNotification();
    static bool registerCompleted() { return _registerCompleted; }
    // Tests start a new "process".
    static void ForgetRegistration() { _registerCompleted = false; }

    // The reminder as it is scheduled now.
    static platform::LocalNotification BuildReminder(const Reminder& reminder, std::int64_t now);
    // Cancels and schedules the three afresh.
    void RescheduleReminders();

private:
    void OnApplicationFocus(bool focus);
    platform::NotificationService* service();

    static inline bool _registerCompleted = false;
    engine::EventToken _focusToken = 0;
};

}  // namespace orbit
