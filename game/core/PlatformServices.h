#pragma once
// The operating-system and vendor services of one device (data directory): protected
// credential storage, remote settings, the two analytics services and the identity service's
// library. Made with their local implementations on first use and kept for the life of the
// process, so a restart of the game in place finds the same services (and the same secrets).
// Tests replace members before the game starts on that data directory.
#include <filesystem>
#include <memory>

#include "platform/analytics/AnalyticsSink.h"
#include "platform/credentials/CredentialStore.h"
#include "platform/identity/IdentityClient.h"
#include "platform/notifications/NotificationService.h"
#include "platform/remote_settings/RemoteSettings.h"

namespace orbit {

struct PlatformServices {
    std::filesystem::path dataDir;
    std::shared_ptr<platform::CredentialStore> credentials;
    std::shared_ptr<platform::RemoteSettings> remoteSettings;
    std::shared_ptr<platform::AnalyticsSink> engineAnalytics;
    std::shared_ptr<platform::AnalyticsSink> mobileAnalytics;
    std::shared_ptr<platform::IdentityClient> identity;
    // The sandbox unless the program puts the desktop's in (a window a player sits at).
    std::shared_ptr<platform::NotificationService> notifications;

    // The services of the device whose key-value store is open (engine::DeviceStore).
    static PlatformServices& Current();
    static PlatformServices& ForDataDirectory(const std::filesystem::path& dataDir);
};

}  // namespace orbit
