/*
 * Runs a level as a series of turns. LoadLevel builds the board and the balls, StartBallShooting
 * launches them one after another, and OnBallReturned adds up what comes home and closes the turn.
 * EndTurn then either steps the board and reopens aiming or shows the popup of a won level.
 * Progress is counted in ball power against the level number, not in balls. A win reported by the
 * board is remembered until EndTurn, while a loss starts its own flow after a short delay.
 */
#include "game/gameplay/GamePlaySceneController.h"

#include <algorithm>
#include <cmath>
#include "game/core/SceneNames.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Animator.h"
#include "engine/render/TextMesh.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/Tweens.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/core/tesk/TeskActionExtension.h"
#include "game/core/tesk/TeskCoroutineController.h"
#include "game/gameplay/BallController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelLookup.h"
#include "game/profile/AnalyticsController.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/UserController.h"
#include "game/services/AdvertisementController.h"
#include "game/services/AudioController.h"
#include "game/ui/PopupController.h"

namespace orbit {

namespace {
// Winning one of these levels asks for a rating in place of the usual success popup, until the
// stored rated key is non-zero.
bool IsRateUsLevel(int level) {
    return level == 7 || level == 13 || level == 22 || level == 42;
}

void SetCounterVisible(engine::TextMesh* text, bool visible) {
    if (text) text->gameObject()->SetActive(visible);
}
}  // namespace

// Without a registry the service pointers stay null, so each later use tests them first.
void GamePlaySceneController::Awake() {
    if (auto* registry = ControllerManager::Instance()) {
        _popupController = registry->PopupController;
        _userController = registry->UserController;
        _audioController = registry->AudioController;
        _analyticsController = registry->AnalyticsController;
        _advertisementController = registry->AdvertisementController;
    }
    // The scale belongs to the engine, not the scene: leaving in the middle of a sped-up turn
    // would otherwise start the next game at 2 or 4.
    gameObject()->engine().time.timeScale = 1;
    // The solver's position correction nudges speeds; every moving ball goes on at exactly 13.
    _afterStepToken = gameObject()->engine().Extension<engine::PhysicsWorld>().afterStep.Subscribe([this] {
        for (BallController* ball : _ballControllers) ball->KeepSpeed();
    });
}

// The subscribed callbacks capture this, so they must be dropped before the controller is gone.
void GamePlaySceneController::OnDestroy() {
    if (auto* physics = gameObject()->engine().FindExtension<engine::PhysicsWorld>())
        physics->afterStep.Unsubscribe(_afterStepToken);
    for (auto& [ball, token] : _ballSubscriptions)
        if (ball->IsAlive()) ball->OnBallReturned.Unsubscribe(token);
    _ballSubscriptions.clear();
}

// A non-zero EditorLevel overrides the player's own level; with no user controller play starts at
// level 1.
void GamePlaySceneController::Start() {
    int level = EditorLevel;
    if (level == 0) level = _userController ? _userController->GetUserLevel() : 1;
    LoadLevel(level);
}

// IsGameEnd marks the scene as over while the menu loads. Without a scene loader the error is only
// logged.
void GamePlaySceneController::LeaveToMenu(const std::string& why) {
    engine::Log::Error("GameplayScene: " + why + "; back to the menu");
    IsGameEnd = true;
    if (auto* registry = ControllerManager::Instance(); registry && registry->SceneLoadingController)
        registry->SceneLoadingController->OpenScene(scenes::kMenuScene);
}

// The order matters: board events are subscribed only after Init succeeds, so a failed load leaves
// no handlers behind, and OnLevelLoaded comes last so that its listeners find the balls already
// made.
bool GamePlaySceneController::LoadLevel(int level) {
    auto lookup = LookUpLevel(level);
    _currentLevel = level;
    if (!lookup) {
        LeaveToMenu(lookup.error());
        return false;
    }
    if (!LevelController) {
        LeaveToMenu("the scene has no board");
        return false;
    }
    if (auto board = LevelController->Init(*lookup); !board) {
        LeaveToMenu("level " + std::to_string(level) + ": " + board.error());
        return false;
    }
    _completedToken = LevelController->OnLevelCompleted.Subscribe([this] { OnLevelCompleted(); });
    _failedToken = LevelController->OnLevelFailed.Subscribe([this] { OnLevelFailed(); });
    _warningToken =
        LevelController->OnWarningStateUpdated.Subscribe([this](bool on) { OnWarningStateUpdated(on); });
    InitBalls();
    TeskActionExtension::SafeInvoke(OnLevelLoaded);
    return true;
}

// Big balls are made first and so are launched first; of all the balls only the first is shown
// while waiting. The powers must add up to the level number, because the shooting counter and the
// end of a full turn are both measured against it.
void GamePlaySceneController::InitBalls() {
    const int small = SmallBallCount(_currentLevel);
    const int big = BigBallCount(_currentLevel);
    _ballCount = small + big;
    auto make = [&](const BallTemplate& t) {
        if (!t) return;
        BallController* ball = t(nullptr);
        if (!ball) return;
        ball->transform()->SetPosition({0, layout::kFloorY, 0});
        ball->Rest();
        ball->SetRendererEnabled(false);
        _ballControllers.push_back(ball);
    };
    for (int i = 0; i < big; ++i) make(BigBallPrefab);
    for (int i = 0; i < small; ++i) make(SmallBallPrefab);
    if (!_ballControllers.empty()) {
        _leaderBallPosition = _ballControllers[0]->transform()->position().xy();
        _ballControllers[0]->SetRendererEnabled(true);
    }
    SetCounterVisible(ShootingBallCountText, true);
    if (ShootingBallCountText) ShootingBallCountText->transform()->SetPosition(GetBallCountTextPos());
    SetCounterVisible(ReturningBallCountText, false);
    UpdateBallCountTexts();
}

// With the leader on the floor line at y = -4.5 the counter stands at -4.5 + 0.3 = -4.2.
engine::Vec3 GamePlaySceneController::GetBallCountTextPos() const {
    return GetLeaderBallPosition() + engine::Vec3{0, layout::kCounterOffsetY, 0};
}

engine::Vec3 GamePlaySceneController::ReturningCounterPos() const {
    engine::Vec3 at = GetBallCountTextPos();
    // Balls come back while others still wait to launch: stack the counters, never overlap them.
    if (ShootingBallCountText && ShootingBallCountText->gameObject()->activeSelf()) {
        const engine::Vec3 shooting = ShootingBallCountText->transform()->position();
        // Example: a shooting counter at (0.5, -4.2) and a leader at x = 1.0 are 0.5 apart, less
        // than 0.9, so y becomes max(-4.2, -4.2 + 0.34) = -3.86. At 0.9 or more apart both stay at
        // -4.2.
        if (std::abs(shooting.x - at.x) < layout::kCounterClearanceX)
            at.y = std::max(at.y, shooting.y + layout::kCounterStackY);
    }
    return at;
}

namespace {
// "x" and the number; appended rather than concatenated, which GCC 12's overlap check misreads.
std::string CounterText(int value) {
    std::string text = "x";
    text += std::to_string(value);
    return text;
}
}  // namespace

// In level 12 with a power of 5 launched, the shooting counter reads x7.
void GamePlaySceneController::UpdateBallCountTexts() {
    if (ShootingBallCountText) ShootingBallCountText->text = CounterText(_currentLevel - _shootedBallPower);
    if (ReturningBallCountText) ReturningBallCountText->text = CounterText(_returnedBallPower);
}

// Speed changes during play go through here so that listeners learn of each one.
void GamePlaySceneController::UpdateTimeScale(float scale) {
    gameObject()->engine().time.timeScale = scale;
    TeskActionExtension::SafeInvoke(OnTimeScaleUpdated, scale);
}

// OnShootingStart fires before the totals are cleared, so a listener still reads the previous
// turn's returned power. A _collectClicked left over from that turn would let this one end as soon
// as the launched balls were back.
void GamePlaySceneController::StartBallShooting(engine::Vec2 direction) {
    IsShooting = true;
    ++_turns;
    TeskActionExtension::SafeInvoke(OnShootingStart);
    _returnedBallPower = 0;
    _shootedBallPower = 0;
    _collectClicked = false;
    _shootingRoutine = StartRoutine(ShootingRoutine(direction));
}

// One subscription is made per launch and must be dropped before the ball flies again, or its
// return would be counted twice.
void GamePlaySceneController::SubscribeBall(BallController* ball) {
    const engine::EventToken token =
        ball->OnBallReturned.Subscribe([this](BallController* b) { OnBallReturned(b); });
    _ballSubscriptions.emplace_back(ball, token);
}

// Waits in physics steps rather than frames, so the gap between balls does not depend on the frame
// rate. The loop stays inside _ballControllers while suspended, so that vector must not change
// during a launch. CollectBalls can stop it midway; _shootedBallPower then holds just the power
// that has left.
engine::Routine GamePlaySceneController::ShootingRoutine(engine::Vec2 direction) {
    _speedUpRoutine = StartRoutine(SpeedUpRoutine());
    for (BallController* ball : _ballControllers) {
        ball->SetRendererEnabled(true);
        ball->StartMovement(direction);
        SubscribeBall(ball);
        _shootedBallPower += ball->BallPower;
        UpdateBallCountTexts();
        for (int i = 0; i < kShotIntervalSteps; ++i) co_await engine::FixedStep();
    }
    SetCounterVisible(ShootingBallCountText, false);
}

// The second wait starts when the first ends, so speed 4 comes 15 seconds after speed 2, not 15
// seconds after the first shot.
engine::Routine GamePlaySceneController::SpeedUpRoutine() {
    co_await engine::Seconds(kFirstSpeedUpAfter);
    UpdateTimeScale(2);
    co_await engine::Seconds(kSecondSpeedUpAfter);
    UpdateTimeScale(4);
}

void GamePlaySceneController::OnBallReturned(BallController* ball) {
    // The break is required: erase invalidates the iterator the loop would go on with.
    for (auto it = _ballSubscriptions.begin(); it != _ballSubscriptions.end(); ++it)
        if (it->first == ball) {
            ball->OnBallReturned.Unsubscribe(it->second);
            _ballSubscriptions.erase(it);
            break;
        }
    _returnedBallPower += ball->BallPower;
    UpdateBallCountTexts();
    // True only for the first ball home, since the total started at 0: with two balls of power 1,
    // the first gives 1 == 1 and the second 2 against 1. The first one sets the point where the
    // others gather and the next shot starts.
    if (_returnedBallPower == ball->BallPower) {
        _leaderBallPosition = ball->transform()->position().xy();
        SetCounterVisible(ReturningBallCountText, true);
        if (ReturningBallCountText) ReturningBallCountText->transform()->SetPosition(ReturningCounterPos());
    } else {
        // The Ref covers a ball destroyed during the tween. Balls of power 1 vanish on reaching
        // the leader; stronger ones stay visible.
        engine::Ref<BallController> ref(ball);
        engine::TweenMove(ball->transform(), GetLeaderBallPosition(), kGatherSeconds)
            ->SetEase(engine::Ease::OutQuad)
            ->OnComplete([ref] {
                if (ref && ref->BallPower == 1) ref->SetRendererEnabled(false);
            });
    }
    // A full turn ends at the level's whole power, a collected one at the power launched: in level
    // 12 with 5 launched, at 5. The speed-up must stop before the scale returns to 1, or it could
    // raise it again while aiming. Clearing _shootedBallPower before the text update brings the
    // counter back to x12.
    if (_returnedBallPower == _currentLevel || (_collectClicked && _returnedBallPower == _shootedBallPower)) {
        StopRoutine(_speedUpRoutine);
        _shootedBallPower = 0;
        UpdateTimeScale(1);
        SetCounterVisible(ShootingBallCountText, true);
        SetCounterVisible(ReturningBallCountText, false);
        if (ShootingBallCountText) ShootingBallCountText->transform()->SetPosition(GetBallCountTextPos());
        UpdateBallCountTexts();
        EndTurn();
    }
}

// After an ordinary turn aiming reopens only in the board step's callback. A won level skips the
// step and leaves IsShooting set.
void GamePlaySceneController::EndTurn() {
    if (!_showSuccessPopup || EditorLevel != 0) {
        TeskActionExtension::SafeInvoke(OnShootingFinish);
        if (!LevelController) return;
        engine::Ref<GamePlaySceneController> self(this);
        LevelController->NextStep([self] {
            if (!self) return;
            self->IsShooting = false;
            TeskActionExtension::SafeInvoke(self->OnReadyToAim);
        });
        return;
    }
    if (_audioController) _audioController->PlayWin();
    if (_analyticsController) _analyticsController->SendLevelEndEvent(_currentLevel, _levelVersion, true);
    if (!_popupController) return;
    auto* store = engine::DeviceStore::Get();
    const bool rated = store && store->GetInt(keys::kIsGameRated) != 0;
    // The end of the level set comes before the rating question, and that before plain success.
    // Without a store the game counts as unrated.
    if (_currentLevel >= MAX_LEVEL)
        _popupController->ShowNewLevelsComingSoonPopup();
    else if (!rated && IsRateUsLevel(_currentLevel))
        _popupController->ShowRateUsPopup(nullptr);
    else
        _popupController->ShowLevelSuccessPopup(_currentLevel);
}

// Calls off the rest of the launch and pulls the flying balls in. If none is back yet, the leader
// position is still the point this turn was shot from.
void GamePlaySceneController::CollectBalls() {
    UpdateTimeScale(1);
    _collectClicked = true;
    StopRoutine(_shootingRoutine);
    StopRoutine(_speedUpRoutine);
    if (_returnedBallPower > 0) SetCounterVisible(ShootingBallCountText, false);
    const engine::Vec3 leader = GetLeaderBallPosition();
    for (BallController* ball : _ballControllers) {
        if (ball->IsMoving()) {
            // Physics is off during the tween so the two do not both move the ball, and on again
            // before BottomCollided runs.
            ball->SetSimulated(false);
            engine::Ref<BallController> ref(ball);
            engine::TweenMove(ball->transform(), leader, kGatherSeconds)
                ->SetEase(engine::Ease::InQuad)
                ->OnComplete([ref] {
                    if (!ref) return;
                    ref->SetSimulated(true);
                    ref->BottomCollided();
                });
        } else {
            ball->transform()->SetPosition(leader);
        }
    }
}

// The popup waits for EndTurn, but the next level is handed over at once, so leaving earlier does
// not lose the win. Winning 149 sets 150; winning 150 changes nothing.
void GamePlaySceneController::OnLevelCompleted() {
    if (IsGamePaused) return;
    IsGameEnd = true;
    _showSuccessPopup = true;
    if (EditorLevel != 0) {
        gameObject()->engine().LoadScene(scenes::kGameplayScene);
        return;
    }
    if (_currentLevel < MAX_LEVEL && _userController) _userController->SetUserLevel(_currentLevel + 1);
}

// Offers a revive at most once per scene, and only with a rewarded video loaded; otherwise the
// level is simply lost.
void GamePlaySceneController::OnLevelFailed() {
    if (IsGamePaused) return;
    IsGameEnd = true;
    if (EditorLevel != 0) {
        gameObject()->engine().LoadScene(scenes::kGameplayScene);
        return;
    }
    engine::Ref<GamePlaySceneController> self(this);
    TeskCoroutineController::DoAfterGivenTime(0.15f, [self] {
        if (!self) return;  // the scene went meanwhile
        GamePlaySceneController* me = self.Get();
        const bool adReady =
            me->_advertisementController && me->_advertisementController->IsRewardedVideoLoaded();
        if (me->_popupController) {
            if (me->_reviveUsed || !adReady) {
                me->_popupController->ShowLevelFailedPopup();
            } else {
                // Set before the popup opens, so an offer that is turned down is used up too.
                me->_reviveUsed = true;
                me->_popupController->ShowRewardedPopup([self] {
                    if (!self || !self->LevelController) return;
                    self->LevelController->RewardedWatched([self] {
                        if (!self) return;
                        // Both flags are cleared before OnReadyToAim, so its listeners see a
                        // running game.
                        self->IsShooting = false;
                        self->IsGameEnd = false;
                        TeskActionExtension::SafeInvoke(self->OnReadyToAim);
                    });
                });
            }
        }
        // Sent even when a revive is offered, so a level won after one reports a loss and then a
        // win.
        if (me->_analyticsController)
            me->_analyticsController->SendLevelEndEvent(me->_currentLevel, me->_levelVersion, false);
        if (me->_audioController) me->_audioController->PlayFail();
    });
}

// The overlay is optional: without an animator, warning changes are ignored.
void GamePlaySceneController::OnWarningStateUpdated(bool on) {
    if (!WarningAnimator) return;
    if (on)
        WarningAnimator->Play("Warning");
    else
        WarningAnimator->Play("Default");  // its clip fades the overlay out over 0.3 s
}

}  // namespace orbit
