#pragma once
// The gameplay scene's layout in one place: grid, walls, floor, bands and the numbers the
// board, balls and aiming share. World units; x to the right, y up; the board plane is z = 0.
namespace orbit::layout {

// Grid.
inline constexpr float kCellPitch = 0.715f;
inline constexpr float kRowZeroOffset = 0.135f;  // centre of row 0 above the board's origin
inline constexpr int kMinColumn = -4, kMaxColumn = 4;
inline constexpr int kMinRow = -4, kMaxRow = 16;
inline constexpr float kBrickScale = 0.65f;   // bricks are a unit template at this scale
inline constexpr float kHiddenAboveY = 4.0f;  // bricks above this are hidden and safe

// Balls.
inline constexpr float kBallRadius = 0.1f;
inline constexpr float kFloorY = -4.5f;  // where balls rest
inline constexpr float kLaunchSpeed = 13.f;

// Walls: inner faces of the side walls at ±4.5 pitches, the top wall's lower face at 4.05.
inline constexpr float kWallInnerX = 4.5f * kCellPitch;  // 3.2175
inline constexpr float kTopWallY = 4.05f;
inline constexpr float kWallThickness = 1.0f;
// The floor's top face lies a ball radius below the resting line, so a ball resting at
// kFloorY does not touch it and a falling ball meets it just as it reaches the line.
inline constexpr float kFloorTopY = kFloorY - kBallRadius;

// The play field's panel, drawn under the board: the HUD bands lie outside it.
inline constexpr float kFieldPanelHalfWidth = kWallInnerX + 0.05f;
inline constexpr float kFieldPanelTop = kTopWallY + 0.1f;
inline constexpr float kFieldPanelBottom = kFloorY - 0.3f;

// Bands. Brick centres only ever stand at 0.135 + k·0.715. The fail band catches the lowest
// such row above the floor line (centre −4.155, spanning −4.48…−3.83); the warning band the
// row one step above it (centre −3.44, spanning −3.765…−3.115), so a brick warns one turn
// before it loses the level. Each band misses the neighbouring rows by a few hundredths.
// A brick of row r therefore warns after r + 5 turns and fails after r + 6.
inline constexpr float kFailBandTop = -3.80f;
inline constexpr float kFailBandBottom = -4.45f;
inline constexpr float kWarningBandTop = -3.10f;
inline constexpr float kWarningBandBottom = -3.74f;

// Aiming.
inline constexpr float kAimRayLength = 50.f;
inline constexpr float kLowestAimY = -3.8f;
inline constexpr float kCounterOffsetY = 0.3f;
// Two counters closer than this side by side would cover each other ("x0" over "x3" on a straight
// shot): the returning one then stands this much higher.
inline constexpr float kCounterClearanceX = 0.9f;
inline constexpr float kCounterStackY = 0.34f;

// Camera: perspective at z −10; 60° shows the nine columns on 9:16, 70.5° on tall screens.
inline constexpr float kCameraZ = -10.f;
inline constexpr float kCameraCenterY = -0.15f;  // the board plus room for the HUD above and below
inline constexpr float kCameraFov = 60.f;
inline constexpr float kTallCameraFov = 70.5f;

}  // namespace orbit::layout
