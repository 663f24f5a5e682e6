#pragma once
// Values that can change without a new release: the backend timeouts, the A/B test value, the
// device's segment number, the arena table, and whether this version is too old to play.
// Built-in defaults first; the remote-settings service replaces the timeouts and the A/B value
// when it delivers.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "protocol/ConfigDTO.h"

namespace engine {
class GameObject;
}
namespace platform {
class RemoteSettings;
}

namespace orbit {

using namespace protocol;

class AnalyticsController;
class UserController;

class ConfigController : public engine::Component {
public:
    // The client's own version for the update check.
    static constexpr std::int32_t UpdateVersion = 50;

    std::int32_t ConnectionTimeout = 10;   // seconds, connect timeout of every backend request
    std::int32_t Timeout = 15;             // seconds, overall timeout of every backend request
    std::int32_t AbTestValue = 1;          // stored and logged; no feature branches on it
    std::int32_t DeviceUniqueSegment = 0;  // 0-999, fixed at the first start of the device
    bool IsUpdateRequired = false;
    // Whether a first start opens the gameplay scene instead of the menu (off in this game).
    bool IsStartFromGameplay = false;
    std::vector<ArenaConfigDTO> ArenaConfigList;
    engine::GameObject* UpdateBlocker = nullptr;  // the forced-update screen
    GameConfigDTO GameConfig;                     // the configuration record last applied

    ~ConfigController() override;

    // Called by the registry when it is created, before any first-frame step.
    void Init();
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Stores a demanded version (when not 0) and shows the update screen while the stored
    // version is above this client's.
    void CheckUpdateVersion(std::int32_t version);
    void SetConfigDictionary(const GameConfigDTO& config);

private:
    void HandleRemoteUpdate();
    void StopListening();
    engine::Routine SendSegmentLater();

    std::shared_ptr<platform::RemoteSettings> _remoteSettings;
    engine::EventToken _remoteUpdateToken = 0;
    orbit::AnalyticsController* _analyticsController = nullptr;
    orbit::UserController* _userController = nullptr;
};

}  // namespace orbit
