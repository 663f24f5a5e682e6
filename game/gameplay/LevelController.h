#pragma once
// The board of one played level: builds the blocks as its children, keeps the health totals,
// steps down a row after every turn, tracks the warning band and decides won or lost.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Result.h"
#include "game/core/tesk/TeskLogController.h"
#include "protocol/LevelDTO.h"

namespace orbit {

using namespace protocol;

class BlockPrefabController;
class BrickController;

class LevelController : public engine::Component {
public:
    engine::Event<> OnLevelCompleted;
    engine::Event<> OnLevelFailed;
    engine::Event<> OnHealthUpdated;
    engine::Event<bool> OnWarningStateUpdated;
    int Level = 0;
    int Version = 0;

    int TotalHealth() const { return _totalHealth; }
    int CurrentHealth() const { return _currentHealth; }

    // Builds the board from a record. False (with the reason) when a block has no template.
    engine::Result<void> Init(const LevelDTO& record);
    void NextStep(std::function<void()> onComplete);
    void RewardedWatched(std::function<void()> onComplete);

    void OnDestroy() override;

    // For tests and the bot.
    const std::vector<BrickController*>& bricks() const { return _brickControllers; }
    int currentStep() const { return _currentStep; }
    bool finished() const { return _finished; }
    bool isWarningActive() const { return _isWarningActive; }
    int inWarningCount() const { return _inWarningCount; }
    int explodedCount() const { return _explodeBrickCount; }
    // Set by the scene before Init when the registry is not the template source (the editor, tests).
    BlockPrefabController* blockTemplates = nullptr;

private:
    void OnBrickHit(int points);
    void OnBrickExplode(BrickController* brick);
    void OnBrickFail();
    void OnBrickEnterWarning();
    void OnBrickExitWarning();
    void MoveTo(std::function<void()> onArrived);
    void UnsubscribeAll();

    BlockPrefabController* _blockPrefabController = nullptr;
    std::vector<BrickController*> _brickControllers;
    struct Subscriptions {
        engine::Ref<BrickController> brick;
        engine::EventToken explode = 0, fail = 0, hit = 0, enter = 0, exit = 0;
    };
    std::vector<Subscriptions> _subscriptions;
    int _totalHealth = 0;
    int _currentHealth = 0;
    int _currentStep = 0;
    int _startBrickCount = 0;
    int _explodeBrickCount = 0;
    int _inWarningCount = 0;
    bool _finished = false;
    bool _isWarningActive = false;
    TeskLogController _logger{TeskLogLevels::Warning, "LevelController"};
};

}  // namespace orbit
