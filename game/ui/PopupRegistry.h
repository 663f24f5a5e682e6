#pragma once
// Every popup the popup manager can open, under its name: the template that makes it, the set-up
// that hands it what its opener passed, and how it opens. The game fills it from one list
// (InstallPopupTemplates, game/scenes/PopupTemplates.cpp), in any order. A popup whose template is
// not built yet is registered without one: asking for it ends quietly with a warning.
#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/core/Transform.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupNames.h"

namespace orbit {

// Makes a fresh popup object under the given parent and returns its Popup. The popup manager
// calls it on every opening; the popup is destroyed on closing.
using PopupTemplate = std::function<Popup*(engine::Transform* parent)>;

// Hands a freshly made popup its opener's values (a std::tuple of its name's value types), before
// the opening animation. False when the template made another kind of popup than the set-up's.
using PopupSetup = std::function<bool(Popup& popup, const std::any& values)>;

enum class PopupStyle {
    Modal,  // over the dark backdrop, scaling in from nothing
    Page,   // at full size straight over the scene, without the backdrop; it only fades in
};

struct PopupRegistration {
    std::string name;
    PopupTemplate makePopup;  // empty while the popup has no template
    PopupSetup setup;         // empty when the popup takes nothing on opening
    PopupStyle style = PopupStyle::Modal;

    // Left for the crash report by every request to open it.
    std::string breadcrumb() const { return "Show" + name; }
};

class PopupRegistry {
public:
    // A popup that takes nothing on opening.
    template <class... Values>
    bool Add(const PopupName<Values...>& name, PopupTemplate makePopup,
             PopupStyle style = PopupStyle::Modal) {
        static_assert(sizeof...(Values) == 0, "a popup that takes values on opening needs a set-up for them");
        return Add(PopupRegistration{name.name, std::move(makePopup), nullptr, style});
    }

    // A popup that one of its own methods sets up on opening, with the values it was opened with.
    template <class T, class... Params, class... Values>
    bool Add(const PopupName<Values...>& name, PopupTemplate makePopup, void (T::*setup)(Params...),
             PopupStyle style = PopupStyle::Modal) {
        static_assert(std::is_base_of_v<Popup, T>);
        static_assert(std::is_invocable_v<decltype(setup), T&, const Values&...>,
                      "the set-up does not take the values the popup is opened with");
        PopupSetup typedSetup = [setup](Popup& popup, const std::any& values) {
            auto* typed = dynamic_cast<T*>(&popup);
            const auto* given = std::any_cast<std::tuple<Values...>>(&values);
            if (!typed || !given) return false;
            std::apply([&](const Values&... value) { (typed->*setup)(value...); }, *given);
            return true;
        };
        return Add(PopupRegistration{name.name, std::move(makePopup), std::move(typedSetup), style});
    }

    // False, with a logged error, when the name is empty or already registered (the first stays):
    // each popup is registered once, so the order of the list never matters.
    bool Add(PopupRegistration registration);

    // Swaps the template of a registered popup, keeping its set-up and style (tests open
    // stand-ins this way). False when nothing is registered under the name.
    bool SetTemplate(std::string_view name, PopupTemplate makePopup);

    const PopupRegistration* Find(std::string_view name) const;
    size_t size() const { return _popups.size(); }

private:
    // A map keeps every registration where it is, so an opening may hold on to one.
    std::map<std::string, PopupRegistration, std::less<>> _popups;
};

}  // namespace orbit
