#include "tools/bot/BotPlayer.h"
#include "game/core/SceneNames.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include <cstdio>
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
#include "game/gameplay/BallController.h"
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

// The rows a brick can still come down before it reaches the fail band: a brick of row r fails
// after r + 6 turns, so it can still take that many volleys, this one included.
int VolleysLeft(const orbit::BrickController& b) {
    const float row =
        (b.transform()->position().y - orbit::layout::kRowZeroOffset) / orbit::layout::kCellPitch;
    return static_cast<int>(std::lround(row)) + 6;
}

engine::Vec3 ChooseTarget(const orbit::GamePlaySceneController& driver, std::mt19937& rng) {
    // What one volley can do to a brick: every ball's power, if all of them hit it.
    int power = 0;
    for (const orbit::BallController* ball : driver.balls()) power += std::max(1, ball->BallPower);
    power = std::max(1, power);
    // A brick's slack: the volleys it can still take before it reaches the fail band, less the
    // volleys it needs. The one with the least slack is the most urgent; a tough brick can be that
    // before it is the lowest.
    auto slack = [&](const orbit::BrickController& b) {
        return VolleysLeft(b) - (b.Health + power - 1) / power;
    };
    const orbit::BrickController* best = nullptr;
    for (const orbit::BrickController* b : driver.LevelController->bricks()) {
        if (b->exploded() || !b->isActive() || b->Health <= 0) continue;
        if (!best) {
            best = b;
            continue;
        }
        const int bs = slack(*b), bests = slack(*best);
        const float by = b->transform()->position().y, besty = best->transform()->position().y;
        const float bx = std::abs(b->transform()->position().x),
                    bestx = std::abs(best->transform()->position().x);
        // Ties: the lowest, then the toughest, then the one nearest a side wall: a volley into the
        // end of a row rebounds off the wall and runs back along it.
        if (bs < bests ||
            (bs == bests && (by < besty - 0.01f || (std::abs(by - besty) <= 0.01f &&
                                                    (b->Health > best->Health ||
                                                     (b->Health == best->Health && bx > bestx + 0.01f))))))
            best = b;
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

// The board as the trace prints it: each brick standing as column,row:hit points, lowest first.
void TraceTurn(const orbit::GamePlaySceneController& driver, int level, int turn, engine::Vec3 target) {
    std::vector<std::pair<float, std::string>> cells;
    for (const orbit::BrickController* b : driver.LevelController->bricks()) {
        if (b->exploded() || !b->isActive() || b->Health <= 0) continue;
        const engine::Vec3 p = b->transform()->position();
        const int column = static_cast<int>(std::lround(p.x / orbit::layout::kCellPitch));
        const int row =
            static_cast<int>(std::lround((p.y - orbit::layout::kRowZeroOffset) / orbit::layout::kCellPitch));
        cells.push_back({p.y + p.x * 1e-3f, std::to_string(column) + "," + std::to_string(row) + ":" +
                                                std::to_string(b->Health)});
    }
    std::sort(cells.begin(), cells.end());
    std::string line;
    for (const auto& cell : cells) line += " " + cell.second;
    std::fprintf(stderr, "level %d turn %d: aim %.2f,%.2f; %zu bricks:%s\n", level, turn, target.x, target.y,
                 cells.size(), line.c_str());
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
            const engine::Vec3 target = ChooseTarget(*driver, rng);
            const bool warned = std::any_of(
                driver->LevelController->bricks().begin(), driver->LevelController->bricks().end(),
                [](const orbit::BrickController* b) {
                    return !b->exploded() && b->isActive() && b->Health > 0 && VolleysLeft(*b) <= 1;
                });
            if (options.trace) TraceTurn(*driver, level, result.turns + 1, target);
            if (!Aim(*driver, app, target)) {
                // The ray met no wall: nudge the aim and try again next frame.
                app.Frame(options.frameSeconds);
                continue;
            }
            ++result.turns;
            result.warnedTurns += warned ? 1 : 0;
            result.ballsShot += static_cast<int>(driver->balls().size());
        }
        app.RunUntil([&] { return !driver->IsShooting || driver->IsGameEnd; }, 100000, options.frameSeconds);
    }
    result.gameSeconds = e.time.time - gameStart;
    result.realMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace bot
