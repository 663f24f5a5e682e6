#pragma once
// Templates of the popup manager, one builder per popup kind (each in its own file).
#include "game/ui/PopupTemplates.h"

namespace orbit {

PopupTemplate MakeRewardedPopupTemplate();
PopupTemplate MakeRateUsPopupTemplate();

}  // namespace orbit
