#pragma once
// The gameplay scene's driver: loads the level, makes the balls, shoots them, speeds a long
// turn up, pulls balls back on request, gathers them, and ends every turn with a board step,
// the won level or the second chance of a lost one.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class TextMesh;
class Transform;
}  // namespace engine

namespace orbit {

class AdvertisementController;
class AnalyticsController;
class AudioController;
class BallController;
class LevelController;
class PlayerController;
class PopupController;
class UserController;

using BallTemplate = std::function<BallController*(engine::Transform* parent)>;

class GamePlaySceneController : public engine::Component {
public:
    static inline int EditorLevel = 0;
    static constexpr int MAX_LEVEL = 150;
    static constexpr int kShotIntervalSteps = 10;
    static constexpr int kLevelSetVersion = 4;
    static constexpr float kFirstSpeedUpAfter = 7.5f;
    static constexpr float kSecondSpeedUpAfter = 15.f;
    static constexpr float kGatherSeconds = 0.4f;

    engine::Event<> OnShootingStart;
    engine::Event<> OnShootingFinish;
    engine::Event<> OnLevelLoaded;
    engine::Event<float> OnTimeScaleUpdated;
    bool IsShooting = false;
    bool IsGameEnd = false;
    bool IsGamePaused = false;
    orbit::LevelController* LevelController = nullptr;
    orbit::PlayerController* PlayerController = nullptr;
    BallTemplate SmallBallPrefab;
    BallTemplate BigBallPrefab;
    engine::TextMesh* ShootingBallCountText = nullptr;
    engine::TextMesh* ReturningBallCountText = nullptr;
    engine::Animator* WarningAnimator = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // False (and back to the menu) when the level cannot be built.
    bool LoadLevel(int level);
    void InitBalls();
    engine::Vec3 GetLeaderBallPosition() const { return {_leaderBallPosition.x, _leaderBallPosition.y, 0}; }
    void StartBallShooting(engine::Vec2 direction);
    void CollectBalls();
    void UpdateTimeScale(float scale);
    void OnBallReturned(BallController* ball);
    void UpdateBallCountTexts();
    engine::Vec3 GetBallCountTextPos() const;
    // Where the returning counter goes: above the leader, and above the shooting counter when that
    // one still shows next to it.
    engine::Vec3 ReturningCounterPos() const;

    void OnLevelCompleted();
    void OnLevelFailed();
    void OnWarningStateUpdated(bool on);

    // For the HUD, the bot and tests.
    int currentLevel() const { return _currentLevel; }
    const std::vector<BallController*>& balls() const { return _ballControllers; }
    int returnedBallPower() const { return _returnedBallPower; }
    int shootedBallPower() const { return _shootedBallPower; }
    bool reviveUsed() const { return _reviveUsed; }
    bool showSuccessPopup() const { return _showSuccessPopup; }
    int turnsPlayed() const { return _turns; }
    // Raised when a turn has ended and the player may aim again (after the board step).
    engine::Event<> OnReadyToAim;

private:
    engine::Routine ShootingRoutine(engine::Vec2 direction);
    engine::Routine SpeedUpRoutine();
    void EndTurn();
    void LeaveToMenu(const std::string& why);
    void SubscribeBall(BallController* ball);

    PopupController* _popupController = nullptr;
    UserController* _userController = nullptr;
    AudioController* _audioController = nullptr;
    AnalyticsController* _analyticsController = nullptr;
    AdvertisementController* _advertisementController = nullptr;
    std::vector<BallController*> _ballControllers;
    std::vector<std::pair<BallController*, engine::EventToken>> _ballSubscriptions;
    engine::Vec2 _leaderBallPosition{0, -4.5f};
    int _ballCount = 0;
    int _returnedBallPower = 0;
    int _shootedBallPower = 0;
    bool _showSuccessPopup = false;
    bool _collectClicked = false;
    bool _reviveUsed = false;
    int _currentLevel = 0;
    int _levelVersion = kLevelSetVersion;
    int _turns = 0;
    engine::RoutineHandle _shootingRoutine;
    engine::RoutineHandle _speedUpRoutine;
    engine::EventToken _afterStepToken = 0;
    engine::EventToken _completedToken = 0, _failedToken = 0, _warningToken = 0;
};

}  // namespace orbit
