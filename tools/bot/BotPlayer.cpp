#include "tools/bot/BotPlayer.h"
#include "game/core/SceneNames.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/app/GameApp.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelLookup.h"
#include "game/gameplay/PlayerController.h"
#include "game/profile/UserController.h"
#include "game/ui/PopupController.h"
#include "game/ui/RewardedPopup.h"
#include "platform/ads/SandboxAdMediation.h"

namespace bot {

namespace {

// A fresh data directory for one level's game, removed afterwards.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orbit-bot-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path = buf.data();
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

constexpr float kMinAimDegrees = 12.f;

engine::Vec3 ChooseTarget(const orbit::GamePlaySceneController& driver, std::mt19937& rng) {
    const orbit::BrickController* best = nullptr;
    for (const orbit::BrickController* b : driver.LevelController->bricks()) {
        if (b->exploded() || !b->isActive() || b->Health <= 0) continue;
        if (!best) {
            best = b;
            continue;
        }
        const float by = b->transform()->position().y, besty = best->transform()->position().y;
        if (by < besty - 0.01f || (std::abs(by - besty) <= 0.01f && b->Health > best->Health)) best = b;
    }
    if (!best) return {0, 2, 0};
    std::uniform_real_distribution<float> jitter(-orbit::layout::kCellPitch / 3,
                                                 orbit::layout::kCellPitch / 3);
    engine::Vec3 target = best->transform()->position();
    target.x += jitter(rng);
    // Keep the shot from skimming along the floor.
    const engine::Vec3 leader = driver.GetLeaderBallPosition();
    const float dx = target.x - leader.x, dy = target.y - leader.y;
    const float minDy = std::tan(kMinAimDegrees * 3.14159265f / 180.f) * std::abs(dx);
    if (dy < minDy) target.y = leader.y + minDy;
    return target;
}

bool Aim(orbit::GamePlaySceneController& driver, orbit::GameApp& app, engine::Vec3 target) {
    orbit::PlayerController* player = driver.PlayerController;
    player->SetPointerWorldOverride(true, target);
    player->TouchBegin();
    app.Frame(1.0 / 60.0);  // the aim line shows
    player->TouchEnd();
    return driver.IsShooting;
}

}  // namespace

LevelResult PlayLevel(int level, const BotOptions& options) {
    LevelResult result;
    result.level = level;
    const auto started = std::chrono::steady_clock::now();
    ScratchDir dir;
    orbit::GameApp app;
    orbit::GameOptions gameOptions;
    gameOptions.dataDir = dir.path.string();
    if (auto booted = app.Boot(gameOptions); !booted) {
        result.note = "boot failed: " + booted.error();
        return result;
    }
    engine::Engine& e = app.engine();
    if (!app.RunUntil([&] { return e.activeScene() == orbit::scenes::kMenuScene; }, 2000)) {
        result.note = "never reached the menu";
        return result;
    }
    auto* registry = orbit::ControllerManager::Instance();
    // The game seeds its generator from the clock; the bot's runs repeat exactly.
    e.random.InitState(options.seed * 31u + static_cast<std::uint32_t>(level));
    if (!options.levelDir.empty()) {
        std::ifstream file(std::filesystem::path(options.levelDir) /
                           ("Level-" + std::to_string(level) + ".json"));
        std::stringstream text;
        text << file.rdbuf();
        if (!file || text.str().empty()) {
            result.note = "no record in " + options.levelDir;
            return result;
        }
        app.store()->SetString(orbit::LevelStoreKey(level), text.str());
    }
    registry->UserController->SetUserLevel(level);
    registry->SceneLoadingController->OpenScene(orbit::scenes::kGameplayScene);
    if (!app.RunUntil([&] { return e.activeScene() == orbit::scenes::kGameplayScene; }, 2000)) {
        result.note = "never reached the gameplay scene";
        return result;
    }
    app.RunUntil([] { return false; }, 40);  // the fade-out
    auto* driver = e.FindObjectOfType<orbit::GamePlaySceneController>();
    if (!driver || !driver->LevelController || driver->IsGameEnd) {
        result.note = "the level did not load";
        return result;
    }
    const double gameStart = e.time.time;
    std::mt19937 rng(options.seed * 7919u + static_cast<std::uint32_t>(level));
    orbit::PopupController* popups = registry->PopupController;

    for (;;) {
        // The level is decided: read the popup.
        if (driver->IsGameEnd) {
            app.RunUntil([&] { return popups->IsPopupActive() || !driver->IsGameEnd; }, 600,
                         options.frameSeconds);
            if (!driver->IsGameEnd) continue;
            orbit::Popup* popup = popups->activePopup();
            const std::string name = popup ? popup->gameObject()->name : "";
            if (name == "RewardedPopup" && options.noSecondChance) {
                result.note = "lost (needed the second chance)";
                break;
            }
            if (name == "RewardedPopup") {
                static_cast<orbit::RewardedPopup*>(popup)->OnRewardedButtonClicked();
                result.revived = true;
                // Watch the sandbox video to its end, then close it.
                app.RunUntil([] { return false; }, static_cast<int>(5.2 / options.frameSeconds),
                             options.frameSeconds);
                if (engine::GameObject* close = e.Find(platform::SandboxAdMediation::kCloseButtonName))
                    if (auto* button = close->GetComponent<engine::Button>()) button->Click();
                app.RunUntil([&] { return !driver->IsGameEnd; }, 600, options.frameSeconds);
                if (driver->IsGameEnd) {
                    result.note = "the second chance did not resume play";
                    break;
                }
                continue;
            }
            result.won = driver->showSuccessPopup();
            if (!result.won) result.note = name.empty() ? "lost" : "lost (" + name + ")";
            break;
        }
        if (result.turns >= options.maxTurns) {
            result.note = "turn limit";
            break;
        }
        if (!driver->IsShooting) {
            const int powerBefore = driver->currentLevel();
            if (!Aim(*driver, app, ChooseTarget(*driver, rng))) {
                // The ray met no wall: nudge the aim and try again next frame.
                app.Frame(options.frameSeconds);
                continue;
            }
            ++result.turns;
            result.ballsShot += static_cast<int>(driver->balls().size());
            (void)powerBefore;
        }
        app.RunUntil([&] { return !driver->IsShooting || driver->IsGameEnd; }, 100000, options.frameSeconds);
    }
    result.gameSeconds = e.time.time - gameStart;
    result.realMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace bot
