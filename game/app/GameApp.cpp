/*
 * Ties together the lifetimes of the engine, the device store and the scenes. The constructor
 * makes only the engine, so a caller can attach back ends and callbacks before Boot, which opens
 * the store, publishes it through DeviceStore and loads the starter scene. Frames then tick the
 * engine until Shutdown saves the store.
 */
#include "game/app/GameApp.h"

#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "game/app/SceneRegistry.h"
#include "game/core/SceneNames.h"

namespace orbit {

engine::EngineSettings GameApp::ProductSettings() {
    engine::EngineSettings settings;
    settings.productName = "Orbit Rush";
    settings.productId = "orbit-rush";
    return settings;
}

GameApp::GameApp() : engine_(std::make_unique<engine::Engine>(ProductSettings())) {}

GameApp::~GameApp() {
    Shutdown();
    // The engine goes first while the store still exists; left to member order, store_ would be
    // destroyed before engine_. The global pointer is cleared only if it still points at this
    // app's store.
    engine_.reset();
    if (engine::DeviceStore::Get() == store_.get()) engine::DeviceStore::Set(nullptr);
}

engine::Result<void> GameApp::Boot(const GameOptions& options) {
    const engine::EngineSettings& settings = engine_->settings();
    auto dir = engine::ResolveDataDirectory(options.dataDir, settings.productId);
    if (!dir) return engine::Fail("data directory: " + dir.error());
    dataDir_ = std::move(dir).value();
    auto opened = engine::KeyValueStore::Open(dataDir_ / "store.sqlite");
    if (!opened) return engine::Fail("store: " + opened.error());
    store_ = std::move(opened).value();
    engine::DeviceStore::Set(store_.get());
    if (options.installCrashWriter)
        engine::Breadcrumbs::InstallFatalSignalWriter(dataDir_ / "crash-breadcrumbs.txt",
                                                      settings.productName);

    engine_->screen.width = options.screenWidth;
    engine_->screen.height = options.screenHeight;
    // Subscribed before the starter scene loads, so that scene is the first history entry and
    // reaches onSceneChanged too.
    engine_->activeSceneChanged.Subscribe([this](const std::string&, const std::string& to) {
        sceneHistory_.push_back(to);
        if (onSceneChanged) onSceneChanged(to);
    });
    // The pointer reaches the UI from the first frame on, in every mode.
    engine_->Extension<engine::EventSystem>();
    RegisterScenes(*engine_);
    engine_->LoadSceneImmediate(scenes::kStarterScene);
    return engine::Ok();
}

bool GameApp::RunUntil(const std::function<bool()>& done, int maxFrames, double dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame(dt);
    }
    // The last frame may have fulfilled the predicate, so it is asked once more.
    return done();
}

void GameApp::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    if (store_) store_->Save();
}

}  // namespace orbit
