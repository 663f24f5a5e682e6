#include "game/ui/ZentraUtil.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace orbit {

float ZentraUtil::MeasureScreen() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e || e->screen.width <= 0 || e->screen.height <= 0) {
        engine::Log::Warning("ZentraUtil: the screen has no size yet");
        return 0;
    }
    return static_cast<float>(e->screen.width) / static_cast<float>(e->screen.height);
}

float ZentraUtil::AspectRatio() {
    if (_aspectRatio <= 0) _aspectRatio = MeasureScreen();
    return _aspectRatio;
}

float ZentraUtil::FoldToShortOverLong(float aspectRatio) {
    return aspectRatio <= 1 ? aspectRatio : 1.f / aspectRatio;
}

bool ZentraUtil::IsUltraWideRatio(float aspectRatio) {
    if (aspectRatio <= 0) return false;  // nothing measured: no screen to adapt to
    // Compared in double precision, so a ratio of exactly 0.56f (a hair above 0.56) is not ultra-wide.
    return static_cast<double>(FoldToShortOverLong(aspectRatio)) < kUltraWideLimit;
}

bool ZentraUtil::IsUltraWide() {
    return IsUltraWideRatio(AspectRatio());
}

}  // namespace orbit
