#pragma once
// A popup template: makes a fresh popup object under the given parent and returns its Popup.
// The popup manager calls it on every opening; the popup is destroyed on closing.
#include <functional>

#include "engine/core/Transform.h"

namespace orbit {

class Popup;
using PopupTemplate = std::function<Popup*(engine::Transform* parent)>;

}  // namespace orbit
