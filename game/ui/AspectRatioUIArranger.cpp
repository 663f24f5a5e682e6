/*
 * Shifts a UI element by Offset in Awake when the screen is narrower than MinAspectRatio; later
 * changes of the ratio move nothing.
 */
#include "game/ui/AspectRatioUIArranger.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ZentraUtil.h"

namespace orbit {

void AspectRatioUIArranger::Awake() {
    // A ratio equal to the minimum does not move the element, and neither does the default minimum
    // of 0.
    if (!(ZentraUtil::AspectRatio() < MinAspectRatio)) return;
    // The cast below is valid only for a rect transform.
    if (!transform()->IsRect()) {
        engine::Log::Error("AspectRatioUIArranger on " + gameObject()->name + ", which is not a UI element");
        return;
    }
    auto* rect = static_cast<engine::RectTransform*>(transform());
    rect->SetAnchoredPosition(rect->anchoredPosition() + Offset);
}

}  // namespace orbit
