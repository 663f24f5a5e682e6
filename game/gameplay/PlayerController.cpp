/*
 * Holds the aim between a press and its end. TouchBegin turns aiming on, Update redraws the line
 * from the leader ball to the aim point, and TouchEnd shoots along it or TouchCancel drops it. The
 * aim point is where a ray from the leader ball towards the pointer meets a wall.
 */
#include "game/gameplay/PlayerController.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/TargetLineDisplayer.h"

namespace orbit {

void PlayerController::TouchBegin() {
    if (!GamePlaySceneController) return;
    if (GamePlaySceneController->IsShooting || GamePlaySceneController->IsGameEnd ||
        GamePlaySceneController->IsGamePaused)
        return;
    _showTarget = true;
}

void PlayerController::Update() {
    if (_showTarget && TargetLineDisplayer && GamePlaySceneController)
        TargetLineDisplayer->ShowTarget(GamePlaySceneController->GetLeaderBallPosition(),
                                        GetTargetPosition());
}

engine::Vec3 PlayerController::GetTargetPosition() const {
    engine::Vec3 world = _pointerWorld;
    if (!_pointerOverride) {
        engine::Engine& e = gameObject()->engine();
        const engine::Vec2 pixel = e.Extension<engine::Input>().pointerPosition();
        // Depth 10 in front of the camera at z −10 is the board plane.
        world = MainCamera ? MainCamera->ScreenToWorldPoint(pixel, -layout::kCameraZ)
                           : engine::Vec3{pixel.x, pixel.y, 0};
    }
    return TargetForWorldPoint(world);
}

engine::Vec3 PlayerController::TargetForWorldPoint(engine::Vec3 worldPoint) const {
    const engine::Vec3 leader = GamePlaySceneController ? GamePlaySceneController->GetLeaderBallPosition()
                                                        : engine::Vec3{0, layout::kFloorY, 0};
    const engine::Vec2 direction = (worldPoint - leader).xy();
    // A pointer exactly on the ball gives the ray no direction, so the result is the same as for a
    // miss.
    if (direction.SqrLength() == 0) return {0, 0, 0};
    auto& physics = gameObject()->engine().Extension<engine::PhysicsWorld>();
    const engine::RaycastHit2D hit =
        physics.Raycast(leader.xy(), direction, layout::kAimRayLength, engine::LayerMask::GetMask("Wall"));
    if (!hit) return {0, 0, 0};
    engine::Vec2 p = hit.point;
    // Only y is raised and x stays, so a hit at (2, −4.5) becomes (2, −3.8) and the shot keeps a
    // minimum upward slant.
    if (p.y <= layout::kLowestAimY) p.y = layout::kLowestAimY;
    return {p.x, p.y, 0};
}

void PlayerController::TouchEnd() {
    if (!_showTarget || !TargetLineDisplayer || !TargetLineDisplayer->IsShowing) return;
    _showTarget = false;
    TargetLineDisplayer->HideTarget();
    // Checked again because a shot may have begun since TouchBegin.
    if (GamePlaySceneController && !GamePlaySceneController->IsShooting) {
        // The shot follows the target last shown, not the pointer at release, so it matches the
        // line the player saw. HideTarget has already run and must leave ShowingTargetPosition as
        // it was.
        const engine::Vec3 d =
            TargetLineDisplayer->ShowingTargetPosition - GamePlaySceneController->GetLeaderBallPosition();
        GamePlaySceneController->StartBallShooting(d.xy());
    }
}

void PlayerController::TouchCancel() {
    if (!_showTarget) return;
    _showTarget = false;
    if (TargetLineDisplayer) TargetLineDisplayer->HideTarget();
}

}  // namespace orbit
