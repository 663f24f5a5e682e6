/*
 * Puts usable values in place first and lets later sources replace them. Init sets the defaults,
 * reads the stored values, fills the arena table and only then subscribes to the remote settings,
 * which Update polls. When that service announces an update, HandleRemoteUpdate takes over the
 * timeouts and the A/B value and stores the latter for the next start. Start fetches the
 * controllers and evaluates the stored version demand. The subscription captures this component,
 * so teardown goes through StopListening.
 */
#include "game/profile/ConfigController.h"

#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/ControllerManager.h"
#include "game/core/PlatformServices.h"
#include "game/profile/AnalyticsController.h"
#include "game/profile/StoredKeys.h"

namespace orbit {

namespace {

constexpr double kSegmentEventDelaySeconds = 5;

std::int32_t UtcMillisecond() {
    using namespace std::chrono;
    // The remainder is taken while the count is still wide, as milliseconds since the epoch do not
    // fit 32 bits: 1700000000123 gives 123.
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<std::int32_t>(ms % 1000);
}

}  // namespace

void ConfigController::Init() {
    engine::KeyValueStore* store = engine::DeviceStore::Get();

    AbTestValue = 1;
    Timeout = 15;
    ConnectionTimeout = 10;
    // Only the A/B value is read back from the store; the timeouts start from their defaults each
    // time until the remote service delivers.
    if (store && store->HasKey(keys::kAbTestValue)) AbTestValue = store->GetInt(keys::kAbTestValue);

    // The presence of the key decides, not its value, because 0 is a valid segment. Without a
    // store a new number is drawn at each Init.
    if (store && store->HasKey(keys::kDeviceUniqueSegment)) {
        DeviceUniqueSegment = store->GetInt(keys::kDeviceUniqueSegment);
    } else {
        DeviceUniqueSegment = UtcMillisecond();
        if (store) store->SetInt(keys::kDeviceUniqueSegment, DeviceUniqueSegment);
    }
    engine::Log::Info("DeviceUniqueSegment: " + std::to_string(DeviceUniqueSegment));
    StartRoutine(SendSegmentLater());

    GameConfigDTO defaults;
    defaults.arenaConfigs = DefaultArenaConfigs();
    SetConfigDictionary(defaults);

    // Ends an earlier subscription before the pointer is replaced, since a token is only
    // meaningful to the service that issued it.
    StopListening();
    _remoteSettings = PlatformServices::Current().remoteSettings;
    if (_remoteSettings) {
        // Subscribing comes before Fetch so that an update announced during the fetch is not
        // missed.
        _remoteUpdateToken = _remoteSettings->Updated.Subscribe([this] { HandleRemoteUpdate(); });
        _remoteSettings->Fetch();
    }
}

engine::Routine ConfigController::SendSegmentLater() {
    co_await engine::Seconds(kSegmentEventDelaySeconds);
    // If Start has not supplied the pointer by now, the registry is asked directly.
    AnalyticsController* analytics = _analyticsController;
    if (!analytics)
        if (ControllerManager* registry = ControllerManager::Instance())
            analytics = registry->AnalyticsController;
    if (analytics)
        analytics->SendSegment(DeviceUniqueSegment);
    else
        LogMissingController("AnalyticsController.SendSegment");
}

void ConfigController::Start() {
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _analyticsController = registry->AnalyticsController;
        _userController = registry->UserController;
    }
    // Passing 0 stores nothing and only evaluates the stored number, so a demand received in an
    // earlier session still applies after a restart.
    CheckUpdateVersion(0);
}

void ConfigController::Update() {
    if (_remoteSettings) _remoteSettings->Poll();
}

// The service outlives the registry (a restart finds it again), so the subscription must go
// with this component however it goes, also when an engine is torn down without OnDestroy.
ConfigController::~ConfigController() {
    StopListening();
}

void ConfigController::OnDestroy() {
    StopListening();
}

// Can run several times, from Init, OnDestroy and the destructor: the cleared token and pointer
// turn a repeat into a no-op. Unsubscribing has to precede the reset, because it needs the
// service.
void ConfigController::StopListening() {
    if (_remoteSettings && _remoteUpdateToken) _remoteSettings->Updated.Unsubscribe(_remoteUpdateToken);
    _remoteUpdateToken = 0;
    _remoteSettings.reset();
}

void ConfigController::HandleRemoteUpdate() {
    engine::Log::Info("HandleRemoteUpdate");
    AbTestValue = _remoteSettings->GetInt("AbTestValue", AbTestValue);
    Timeout = _remoteSettings->GetInt("Timeout", Timeout);
    ConnectionTimeout = _remoteSettings->GetInt("ConnectionTimeout", ConnectionTimeout);
    if (engine::KeyValueStore* store = engine::DeviceStore::Get())
        store->SetInt(keys::kAbTestValue, AbTestValue);
    engine::Log::Info("AbTestValue: " + std::to_string(AbTestValue));
}

void ConfigController::CheckUpdateVersion(std::int32_t version) {
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    if (version != 0 && store) store->SetInt(keys::kLastReceivedUpdateVersion, version);
    const std::int32_t demanded = store ? store->GetInt(keys::kLastReceivedUpdateVersion) : 0;
    // Strictly greater: with UpdateVersion at 50, a demand of 50 lets this client play and 51
    // raises the flag. A missing store counts as a demand of 0.
    IsUpdateRequired = demanded > UpdateVersion;
    if (UpdateBlocker) UpdateBlocker->SetActive(IsUpdateRequired);
}

void ConfigController::SetConfigDictionary(const GameConfigDTO& config) {
    // Every rank question answers with a row of the table, so a table without rows is refused.
    if (config.arenaConfigs.empty()) {
        engine::Log::Warning(
            "ConfigController: a configuration without arenas is ignored; the arena table stays");
        return;
    }
    GameConfig = config;
    ArenaConfigList = config.arenaConfigs;
}

}  // namespace orbit
