/*
 * Re-dates the stored reminders on every focus gain. Start supplies a clock if none was set,
 * subscribes to the engine's focus event and handles a focus the game already has. Each pass
 * builds every reminder from one common time, cancels the one whose identifier is stored,
 * schedules the new one and stores its identifier, then saves the store once at the end.
 * Registering the notification kinds is a separate call that the focus path does not make.
 */
#include "game/services/NotificationController.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/PlatformServices.h"
#include "platform/notifications/NotificationService.h"

namespace orbit {

platform::NotificationService* NotificationController::service() {
    // Looked up on first use and then held. A service set beforehand wins, and a lookup that found
    // none is tried again on the next call.
    if (!Service) Service = PlatformServices::Current().notifications;
    return Service.get();
}

void NotificationController::Start() {
    if (!Clock)
        Clock = [] {
            return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                 std::chrono::system_clock::now().time_since_epoch())
                                                 .count());
        };
    engine::Engine& e = gameObject()->engine();
    // The handler captures this, so the token must be given back in OnDestroy. The clock is
    // already set at this point, because a focus gain reads it at once.
    _focusToken = e.focusChanged.Subscribe([this](bool focus) { OnApplicationFocus(focus); });
    // The first focus of the run: the game came to the front when it started.
    if (e.hasFocus()) OnApplicationFocus(true);
}

void NotificationController::OnDestroy() {
    // A token of 0 means no subscription, so destroying a controller that never started leaves the
    // event alone.
    if (_focusToken) gameObject()->engine().focusChanged.Unsubscribe(_focusToken);
    _focusToken = 0;
}

void NotificationController::RegisterNotification() {
    if (_registerCompleted) return;
    platform::NotificationService* notifications = service();
    if (!notifications) {
        engine::Log::Error("NotificationController: no notification service; reminders are not registered");
        return;
    }
    using namespace platform;
    if (auto registered = notifications->RegisterKinds(kAlert | kBadge | kSound); !registered) {
        engine::Log::Error("NotificationController: registering failed: " + registered.error());
        return;
    }
    // Set only after success, so an attempt that found no service or was refused can be repeated
    // by calling again.
    _registerCompleted = true;
}

platform::LocalNotification NotificationController::BuildReminder(const Reminder& reminder,
                                                                  std::int64_t now) {
    platform::LocalNotification n;
    n.title = kTitle;
    n.tickerText = kText;
    n.alertBody = kText;
    n.hasAction = true;
    n.alertAction = "Play";
    n.soundName = "Notification.mp3";
    n.userData = {{"data", "add what is required"}};
    n.delaySeconds = reminder.delaySeconds;
    // The same moment given as an absolute time: with now at 1,000,000, the one-day reminder gets
    // 1,000,000 + 86,400 = 1,086,400.
    n.fireDate = now + reminder.delaySeconds;
    n.repeat = reminder.monthly ? platform::NotificationRepeat::Monthly : platform::NotificationRepeat::None;
    return n;
}

void NotificationController::OnApplicationFocus(bool focus) {
    if (focus) RescheduleReminders();
}

void NotificationController::RescheduleReminders() {
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    platform::NotificationService* notifications = service();
    // Checked before anything is cancelled: without the store the identifiers could be neither
    // read nor kept.
    if (!store || !notifications) {
        engine::Log::Error("NotificationController: no store or notification service; reminders unchanged");
        return;
    }
    // Read once, so all the reminders of a pass count from the same second.
    const std::int64_t now = Clock ? Clock() : 0;
    for (const Reminder& reminder : kReminders) {
        const platform::LocalNotification n = BuildReminder(reminder, now);
        // The stored identifier names a reminder that may still be scheduled. It stays stored,
        // and no second one is made beside it, until that reminder is known to be gone: a new
        // identifier over it would leave a reminder nothing can cancel.
        if (store->HasKey(reminder.key)) {
            const std::string old = store->GetString(reminder.key);
            if (auto cancelled = notifications->Cancel(old); !cancelled) {
                engine::Log::Warning(std::string("NotificationController: ") + reminder.key + " " + old +
                                     " not cancelled, kept for the next focus: " + cancelled.error());
                continue;
            }
        }
        auto scheduled = notifications->Schedule(n);
        if (!scheduled) {
            engine::Log::Error(std::string("NotificationController: ") + reminder.key +
                               " not scheduled: " + scheduled.error());
            // Any earlier reminder under this key has been cancelled by now, so its identifier is
            // dropped and the next focus schedules without trying to cancel it again.
            store->DeleteKey(reminder.key);
            continue;
        }
        store->SetString(reminder.key, scheduled.value());
    }
    // The reminders outlive the process; so must the identifiers that reach them.
    store->Save();
}

}  // namespace orbit
