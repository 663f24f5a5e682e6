#pragma once
// Facebook login, requests and app events.
#include "engine/core/Component.h"

namespace orbit {

class FacebookController : public engine::Component {};

}  // namespace orbit
