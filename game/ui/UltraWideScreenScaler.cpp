#include "game/ui/UltraWideScreenScaler.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ZentraUtil.h"

namespace orbit {

void UltraWideScreenScaler::Start() {
    if (!CanvasScaler) {
        engine::Log::Error("UltraWideScreenScaler on " + gameObject()->name + " has no canvas scaler");
        return;
    }
    // Measured afresh, not from ZentraUtil's cache.
    if (!ZentraUtil::IsUltraWideRatio(ZentraUtil::MeasureScreen())) return;
    CanvasScaler->referenceResolution = UltraWideReferanceResolution;
    // Our canvases take their scale when built; refit this one to the new reference now. The
    // refit keeps every element's anchored position, so what hugs an edge stays on it.
    if (auto* canvas = CanvasScaler->gameObject()->GetComponent<engine::Canvas>()) {
        const engine::Screen& screen = gameObject()->engine().screen;
        engine::FitCanvasToScreen(*canvas,
                                  {static_cast<float>(screen.width), static_cast<float>(screen.height)});
    }
}

}  // namespace orbit
