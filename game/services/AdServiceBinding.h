#pragma once
// Starts the ad service with the game's identifiers and binds its nine callbacks to the
// advertisement controller's handlers. The controller is held weakly: a callback that arrives
// after the controller is gone (a restart tears the registry down) is dropped.
#include "platform/ads/AdMediation.h"

namespace orbit {

class AdvertisementController;

// Development identifiers; a release build sets its own.
platform::AdSettings DefaultAdSettings();

void StartAdService(platform::AdMediation& service, AdvertisementController& controller,
                    const platform::AdSettings& settings);

}  // namespace orbit
