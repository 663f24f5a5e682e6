/*
 * Keeps popup registrations in a map by name and hands out pointers into it. A refused call leaves
 * the map unchanged.
 */
#include "game/ui/PopupRegistry.h"

#include "engine/log/Log.h"

namespace orbit {

bool PopupRegistry::Add(PopupRegistration registration) {
    if (registration.name.empty()) {
        engine::Log::Error("A popup is registered without a name");
        return false;
    }
    if (_popups.contains(registration.name)) {
        engine::Log::Error("Popup " + registration.name +
                           " is registered twice; the first registration stays");
        return false;
    }
    // The key is a copy because the registration moved in beside it still needs its own name:
    // breadcrumb() makes "ShowShop" from "Shop".
    std::string name = registration.name;
    _popups.emplace(std::move(name), std::move(registration));
    return true;
}

bool PopupRegistry::SetTemplate(std::string_view name, PopupTemplate makePopup) {
    auto it = _popups.find(name);
    if (it == _popups.end()) return false;
    it->second.makePopup = std::move(makePopup);
    return true;
}

// Null for an unknown name. A later SetTemplate shows through a pointer handed out earlier.
const PopupRegistration* PopupRegistry::Find(std::string_view name) const {
    auto it = _popups.find(name);
    return it == _popups.end() ? nullptr : &it->second;
}

}  // namespace orbit
