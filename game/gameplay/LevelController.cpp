/*
 * Builds one level's board from its record, then runs on the events of its bricks. Init makes the
 * blocks, gathers the bricks and subscribes to each; after that, hits lower the current health,
 * explosions count towards the win, and a brick's fail loses the level. The two outcomes share
 * _finished, so once one is reached the other is not reported. Turns move the whole board through
 * its own transform, not brick by brick.
 */
#include "game/gameplay/LevelController.h"

#include "engine/core/GameObject.h"
#include "engine/log/Breadcrumbs.h"
#include "engine/tween/Tweens.h"
#include "game/core/ControllerManager.h"
#include "game/core/tesk/TeskActionExtension.h"
#include "game/gameplay/BlockPrefabController.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GameplayLayout.h"

namespace orbit {

// When a block fails, Init stops there: the blocks made so far stay as children, and no brick has
// been subscribed to yet.
engine::Result<void> LevelController::Init(const LevelDTO& record) {
    _logger.Log("Init");
    Level = record.level;
    Version = record.version;
    _blockPrefabController = blockTemplates;
    if (!_blockPrefabController)
        if (auto* registry = ControllerManager::Instance())
            _blockPrefabController = registry->BlockPrefabController;
    if (!_blockPrefabController) {
        return engine::Fail("no block templates");
    }

    for (const BlockDTO& block : record.blocks) {
        BlockTemplate make = _blockPrefabController->GetBlockPrefab(block.GetBlockType());
        if (!make) {
            return engine::Fail("block type " + std::to_string(block.type) + " has no template");
        }
        BlockController* made = make(transform());
        if (!made) {
            return engine::Fail("the template of block type " + std::to_string(block.type) + " made nothing");
        }
        made->transform()->SetPosition(
            {block.x * layout::kCellPitch, block.y * layout::kCellPitch + layout::kRowZeroOffset, 0});
        // The static cast relies on IsBrick being true only for a BrickController.
        if (made->IsBrick()) static_cast<BrickController*>(made)->Init(block.health);
    }

    for (engine::Transform* child : transform()->children())
        if (auto* brick = child->gameObject()->GetComponent<BrickController>())
            _brickControllers.push_back(brick);
    _startBrickCount = static_cast<int>(_brickControllers.size());

    for (BrickController* brick : _brickControllers) {
        Subscriptions s;
        // Held as a Ref so that UnsubscribeAll can skip a brick that no longer exists.
        s.brick = brick;
        s.explode = brick->OnExplode.Subscribe([this](BrickController* b) { OnBrickExplode(b); });
        s.fail = brick->OnFail.Subscribe([this] { OnBrickFail(); });
        s.hit = brick->OnHit.Subscribe([this](int points) { OnBrickHit(points); });
        brick->SetColorLimits(Level);
        s.enter = brick->OnEnterWarning.Subscribe([this] { OnBrickEnterWarning(); });
        s.exit = brick->OnExitWarning.Subscribe([this] { OnBrickExitWarning(); });
        _subscriptions.push_back(s);
        // Health is read here because the brick's own Init has set it by now.
        _totalHealth += brick->Health;
    }
    _currentHealth = _totalHealth;
    return engine::Ok();
}

void LevelController::MoveTo(std::function<void()> onArrived) {
    // The goal follows from the step count, not from the present position: step 3 is always −3 ×
    // kCellPitch. A change to _currentStep must therefore come before the call.
    engine::TweenMoveY(transform(), _currentStep * -layout::kCellPitch, 0.2f)
        ->SetEase(engine::Ease::OutQuad)
        ->OnComplete(std::move(onArrived));
}

void LevelController::NextStep(std::function<void()> onComplete) {
    _currentStep += 1;
    MoveTo([onComplete = std::move(onComplete)] { TeskActionExtension::SafeInvoke(onComplete); });
    for (BrickController* brick : _brickControllers) brick->UpdateColor(true);
}

// Takes a loss back by raising the board one row. The rest waits for arrival: onComplete runs
// first, while _finished is still set, then the level is reopened and each brick that reports true
// leaves the warning count.
void LevelController::RewardedWatched(std::function<void()> onComplete) {
    _currentStep -= 1;
    MoveTo([this, onComplete = std::move(onComplete)] {
        TeskActionExtension::SafeInvoke(onComplete);
        _finished = false;
        for (BrickController* brick : _brickControllers)
            if (brick->RewardedWatched()) _inWarningCount -= 1;
    });
}

void LevelController::OnBrickHit(int points) {
    _currentHealth -= points;
    TeskActionExtension::SafeInvoke(OnHealthUpdated);
}

void LevelController::OnBrickExplode(BrickController* brick) {
    for (auto& s : _subscriptions)
        if (s.brick.Get() == brick && s.explode) {
            brick->OnExplode.Unsubscribe(s.explode);
            // Zeroed so that UnsubscribeAll does not drop the same subscription again.
            s.explode = 0;
        }
    _explodeBrickCount += 1;
    // With 12 bricks the twelfth explosion wins, unless the level was already lost.
    if (_explodeBrickCount == _startBrickCount && !_finished) {
        engine::Breadcrumbs::Leave("Level Completed");
        TeskActionExtension::SafeInvoke(OnLevelCompleted);
        _finished = true;
    }
}

void LevelController::OnBrickFail() {
    if (_finished) return;
    engine::Breadcrumbs::Leave("Level Failed!");
    // Set before the event goes out, so several bricks failing in one step report a single loss.
    _finished = true;
    TeskActionExtension::SafeInvoke(OnLevelFailed);
}

void LevelController::OnBrickEnterWarning() {
    // Only the first brick to enter raises the event: as the count goes 0, 1, 2, listeners hear
    // true once.
    if (!_isWarningActive) {
        TeskActionExtension::SafeInvoke(OnWarningStateUpdated, true);
        _isWarningActive = true;
    }
    _inWarningCount += 1;
}

void LevelController::OnBrickExitWarning() {
    const int before = _inWarningCount;
    _inWarningCount -= 1;
    // The count going from 1 to 0 means the last brick has left, and only then is the warning
    // withdrawn.
    if (before == 1) {
        TeskActionExtension::SafeInvoke(OnWarningStateUpdated, false);
        _isWarningActive = false;
    }
}

void LevelController::UnsubscribeAll() {
    for (auto& s : _subscriptions) {
        BrickController* b = s.brick.Get();
        if (!b) continue;
        if (s.explode) b->OnExplode.Unsubscribe(s.explode);
        b->OnFail.Unsubscribe(s.fail);
        b->OnHit.Unsubscribe(s.hit);
        b->OnEnterWarning.Unsubscribe(s.enter);
        b->OnExitWarning.Unsubscribe(s.exit);
    }
    _subscriptions.clear();
}

void LevelController::OnDestroy() {
    // The handlers capture this component, so they must be gone before it is.
    UnsubscribeAll();
}

}  // namespace orbit
