/*
 * Builds one bundle of platform services per data directory and hands the same bundle out again on
 * later requests. Current() derives the directory from the open key-value store and passes it to
 * ForDataDirectory(), which normalises it into a map key and calls MakeServices() only when that
 * key has no bundle yet. The map is shared by the whole process.
 */
#include "game/core/PlatformServices.h"

#include <map>
#include <system_error>

#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/ClientSettings.h"
#include "platform/identity/GraphIdentityClient.h"

namespace orbit {

namespace {

// weakly_canonical also accepts a path whose last parts do not exist yet, so "a/../b" and "b"
// resolve to one key and share one bundle. On an error the path is used as given.
std::filesystem::path Canonical(const std::filesystem::path& dir) {
    std::error_code ec;
    auto path = std::filesystem::weakly_canonical(dir, ec);
    return ec ? dir : path;
}

std::unique_ptr<PlatformServices> MakeServices(const std::filesystem::path& dir) {
    auto s = std::make_unique<PlatformServices>();
    s->dataDir = dir;
    s->credentials = platform::OpenCredentialStore(dir.string());
    const ClientSettings* settings = GetClientSettings();
    // Missing settings count as an empty address here, and as no identity provider further down.
    s->remoteSettings = platform::OpenRemoteSettings(settings ? settings->RemoteSettingsUrl : std::string(),
                                                     dir / "remote-settings.json");
    s->engineAnalytics =
        std::make_shared<platform::JsonLinesAnalyticsSink>(dir / "analytics" / "engine.jsonl");
    s->mobileAnalytics =
        std::make_shared<platform::JsonLinesAnalyticsSink>(dir / "analytics" / "mobile.jsonl");
    // With a provider configured the player can log in; without one only app events are kept.
    if (settings && !settings->IdentityUrl.empty()) {
        // The credential store must already be open at this point, because the client shares it.
        s->identity = std::make_shared<platform::GraphIdentityClient>(
            platform::GraphIdentityClient::Options{settings->IdentityUrl, settings->IdentityAppId,
                                                   dir / "identity" / "app-events.jsonl", s->credentials});
    } else {
        s->identity = std::make_shared<platform::LocalIdentityClient>(dir / "identity" / "app-events.jsonl");
    }
    s->notifications =
        std::make_shared<platform::SandboxNotificationService>(dir / "notifications" / "schedule.json");
    return s;
}

}  // namespace

PlatformServices& PlatformServices::ForDataDirectory(const std::filesystem::path& dataDir) {
    static std::map<std::filesystem::path, std::unique_ptr<PlatformServices>> devices;
    const auto key = Canonical(dataDir);
    // The lookup inserts an empty slot before the sweep below runs. The sweep's test of
    // entry.second spares that slot, whose folder may not exist yet; erasing it would leave this
    // reference dangling. Erasing other entries of a std::map does not move it.
    auto& slot = devices[key];
    if (!slot) {
        // Devices whose folder has gone (temporary test devices) give their files back.
        std::erase_if(devices, [&](const auto& entry) {
            std::error_code ec;
            return entry.second && !std::filesystem::exists(entry.first, ec);
        });
        slot = MakeServices(key);
    }
    return *slot;
}

PlatformServices& PlatformServices::Current() {
    engine::KeyValueStore* store = engine::DeviceStore::Get();
    // Without an open store (tools, benchmarks) the services get a folder of their own.
    if (!store) return ForDataDirectory(std::filesystem::temp_directory_path() / "orbit-rush-detached");
    return ForDataDirectory(store->path().parent_path());
}

}  // namespace orbit
