// The three reminders in the booted game: scheduled at the first focus, cancelled and made
// afresh at every focus gain, their identifiers stored, and a failing service leaving the
// stored identifiers naming only what may still be scheduled.
#include "game/services/NotificationController.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/ControllerManager.h"
#include "game/core/PlatformServices.h"
#include "game/core/SceneLoadingController.h"
#include "platform/notifications/NotificationService.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;
using platform::SandboxNotificationService;

namespace {

// The sandbox, with a count of what was asked of it and faults to order.
struct WatchedService : SandboxNotificationService {
    using SandboxNotificationService::SandboxNotificationService;
    std::vector<std::string> cancelled;
    std::vector<platform::LocalNotification> scheduled;
    bool failCancel = false;
    std::int64_t failDelay = -1;  // the reminder of this delay is refused
    engine::Result<std::string> Schedule(const platform::LocalNotification& n) override {
        if (n.delaySeconds == failDelay) return engine::Fail("the notification service is not answering");
        scheduled.push_back(n);
        return SandboxNotificationService::Schedule(n);
    }
    engine::Result<void> Cancel(const std::string& id) override {
        if (failCancel) return engine::Fail("the notification service is not answering");
        cancelled.push_back(id);
        return SandboxNotificationService::Cancel(id);
    }
};

struct Reminders : ::testing::Test {
    testing_support::TempDir dir{"orbit-reminders"};
    std::shared_ptr<WatchedService> service;
    std::unique_ptr<testing_support::HeadlessGame> game;
    std::int64_t now = 1'700'000'000;

    void Boot() {
        service = std::make_shared<WatchedService>(dir.path() / "notifications" / "schedule.json");
        PlatformServices::ForDataDirectory(dir.path()).notifications = service;
        game = std::make_unique<testing_support::HeadlessGame>(dir.str());
        Controller()->Clock = [this] { return now; };
        game->app().Frame();  // the first frame: the controllers start, with the focus
    }
    NotificationController* Controller() { return ControllerManager::Instance()->NotificationController; }
    std::string Stored(const char* key) { return game->app().store()->GetString(key); }
    bool Has(const char* key) { return game->app().store()->HasKey(key); }
};

}  // namespace

TEST_F(Reminders, TheFirstStartCancelsNothingAndSchedulesTheThreeWithTheirContent) {
    Boot();
    EXPECT_TRUE(service->cancelled.empty());
    ASSERT_EQ(service->scheduled.size(), 3u);
    const auto on = service->Scheduled();
    ASSERT_EQ(on.size(), 3u);
    const char* keys[] = {"Day1NotificationId", "Day7NotificationId", "Day30NotificationId"};
    const std::int64_t delays[] = {86400, 604800, 2592000};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(keys[i]);
        const platform::LocalNotification& n = service->scheduled[i];
        EXPECT_EQ(n.title, "Orbit Rush");
        EXPECT_EQ(n.alertBody, "\xF0\x9F\x92\xA5 Come and explode some bricks! \xF0\x9F\x92\xA5");
        EXPECT_EQ(n.tickerText, n.alertBody);
        EXPECT_TRUE(n.hasAction);
        EXPECT_EQ(n.alertAction, "Play");
        EXPECT_EQ(n.soundName, "Notification.mp3");
        EXPECT_EQ(n.userData, (std::map<std::string, std::string>{{"data", "add what is required"}}));
        EXPECT_EQ(n.delaySeconds, delays[i]);
        EXPECT_EQ(n.repeat,
                  i == 2 ? platform::NotificationRepeat::Monthly : platform::NotificationRepeat::None);
        EXPECT_EQ(Stored(keys[i]), on[i].identifier);
    }
    // Stored at once: the reminders outlive the process, and so must the way to them.
    auto reopened = engine::KeyValueStore::Open(dir.path() / "store.sqlite");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened.value()->GetString("Day30NotificationId"), on[2].identifier);
}

TEST_F(Reminders, TwoFocusGainsWithinAMinuteLeaveExactlyThreeWithFreshFireDates) {
    Boot();
    const std::int64_t started = now;
    for (int gain = 1; gain <= 2; ++gain) {
        const auto before = service->Scheduled();
        game->engine().SetFocus(false);
        game->app().Frame();
        EXPECT_EQ(service->Scheduled().size(), 3u) << "losing the focus does nothing";
        now += 25;
        game->engine().SetFocus(true);
        const auto after = service->Scheduled();
        ASSERT_EQ(after.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(after[i].fireDate,
                      started + 25 * gain + NotificationController::kReminders[i].delaySeconds);
            EXPECT_NE(after[i].identifier, before[i].identifier);
        }
        EXPECT_EQ(
            std::vector<std::string>(service->cancelled.end() - 3, service->cancelled.end()),
            (std::vector<std::string>{before[0].identifier, before[1].identifier, before[2].identifier}));
    }
}

TEST_F(Reminders, TheMenuRegistersOncePerProcess) {
    NotificationController::ForgetRegistration();
    Boot();
    ASSERT_TRUE(game->RunUntilScene("MenuScene"));
    game->app().Frame();
    EXPECT_TRUE(NotificationController::registerCompleted());
    EXPECT_EQ(service->registrations(), 1);
    ControllerManager::Instance()->SceneLoadingController->OpenScene("MenuScene");  // the menu again
    game->engine().AdvanceSeconds(2);
    ASSERT_EQ(game->engine().activeScene(), "MenuScene");
    EXPECT_EQ(service->registrations(), 1);
    ControllerManager::Instance()->RestartGame();  // a new registry in the same process
    ASSERT_TRUE(game->RunUntilScene("StarterScene", 5));
    ASSERT_TRUE(game->RunUntilScene("MenuScene"));
    game->engine().AdvanceSeconds(1);
    EXPECT_EQ(service->registrations(), 1);
}

TEST_F(Reminders, AFailingServiceLogsAndLeavesTheStoredIdentifiersConsistent) {
    Boot();
    const std::string day1 = Stored("Day1NotificationId");
    const std::string day7 = Stored("Day7NotificationId");
    engine::LogCapture log;

    // Cancelling fails: the old reminders may still be set, so their identifiers stay until a
    // later focus can cancel them, and no new ones are made beside them.
    service->failCancel = true;
    service->failDelay = 604800;
    const std::size_t made = service->scheduled.size();
    now += 10;
    Controller()->RescheduleReminders();
    EXPECT_TRUE(log.Contains("not cancelled, kept for the next focus"));
    EXPECT_EQ(service->scheduled.size(), made);
    EXPECT_EQ(Stored("Day1NotificationId"), day1);
    EXPECT_EQ(Stored("Day7NotificationId"), day7);

    // Cancelling works again, scheduling the day-7 one does not: nothing is stored for it.
    service->failCancel = false;
    Controller()->RescheduleReminders();
    EXPECT_TRUE(log.Contains("Day7NotificationId not scheduled"));
    EXPECT_FALSE(Has("Day7NotificationId")) << "its old reminder is cancelled and no new one exists";
    service->failDelay = -1;
    Controller()->RescheduleReminders();
    const auto on = service->Scheduled();
    // Every stored identifier names a scheduled reminder.
    for (const char* key : {"Day1NotificationId", "Day7NotificationId", "Day30NotificationId"}) {
        ASSERT_TRUE(Has(key)) << key;
        EXPECT_TRUE(std::any_of(on.begin(), on.end(), [&](const auto& e) {
            return e.identifier == Stored(key);
        })) << key;
    }
    EXPECT_NE(Stored("Day1NotificationId"), day1);
}
