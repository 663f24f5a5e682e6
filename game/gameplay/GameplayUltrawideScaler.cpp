/*
 * Adjusts the gameplay scene once, at start, on ultrawide screens; on other screens the scene's
 * own values stay.
 */
#include "game/gameplay/GameplayUltrawideScaler.h"

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/ui/ZentraUtil.h"

namespace orbit {

void GameplayUltrawideScaler::Start() {
    if (!ZentraUtil::IsUltraWide()) return;
    engine::Log::Info("Ultra Wide Screen");
    if (GameplayCamera) GameplayCamera->fieldOfView = layout::kTallCameraFov;
    // Both shifts add to the position laid out in the scene, so a second run would move the panels
    // again.
    if (TopPanel) TopPanel->SetAnchoredPosition(TopPanel->anchoredPosition() + engine::Vec2{0, -36});
    if (BottomPanel) BottomPanel->SetAnchoredPosition(BottomPanel->anchoredPosition() + engine::Vec2{0, 25});
}

}  // namespace orbit
