/*
 * Each object owns one booted game. Both constructors settle the data directory first and then
 * share the same start-up, which throws when the game fails to boot, so a constructed object holds
 * a running game until it is stopped.
 */
#include "tests/support/game/HeadlessGame.h"

#include <stdexcept>

#include "game/ui/ZentraUtil.h"

namespace testing_support {

HeadlessGame::HeadlessGame(int screenWidth, int screenHeight)
    : ownDir_(std::make_unique<TempDir>("orbit-game")) {
    dataDir_ = ownDir_->str();
    Boot(screenWidth, screenHeight);
}

HeadlessGame::HeadlessGame(const std::string& dataDir, int screenWidth, int screenHeight)
    : dataDir_(dataDir) {
    Boot(screenWidth, screenHeight);
}

void HeadlessGame::Boot(int w, int h) {
    orbit::ZentraUtil::ResetCache();  // the screen shape is measured once per process
    app_ = std::make_unique<orbit::GameApp>();
    orbit::GameOptions options;
    options.dataDir = dataDir_;
    options.screenWidth = w;
    options.screenHeight = h;
    if (auto booted = app_->Boot(options); !booted)
        throw std::runtime_error("boot failed: " + booted.error());
}

bool HeadlessGame::RunUntilScene(const std::string& scene, int maxFrames) {
    return app_->RunUntil([&] { return engine().activeScene() == scene; }, maxFrames);
}

void HeadlessGame::Stop() {
    // A second call does nothing. Once app_ is null, the accessors and RunUntilScene must not be
    // used.
    if (!app_) return;
    app_->Shutdown();
    app_.reset();
}

}  // namespace testing_support
