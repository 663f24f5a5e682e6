#include "game/ui/UltraWideScreenScaler.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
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
    // Our canvases take their scale when built; refit this one to the new reference.
    engine::GameObject* canvasObject = CanvasScaler->gameObject();
    if (auto* canvas = canvasObject->GetComponent<engine::Canvas>()) {
        const engine::Screen& screen = gameObject()->engine().screen;
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        canvas->scaleFactor = CanvasScaler->ScaleFor(w, h);
        if (canvasObject->transform()->IsRect() && canvas->scaleFactor > 0)
            static_cast<engine::RectTransform*>(canvasObject->transform())->sizeDelta = {
                w / canvas->scaleFactor, h / canvas->scaleFactor};
    }
}

}  // namespace orbit
