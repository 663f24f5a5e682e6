#pragma once
// The edit mode's panel: a number field for the hit points of the selected bricks, OK and
// "deselect all".
#include <string>

#include "engine/core/Component.h"

namespace engine {
class InputField;
}

namespace orbit {

class EditorUI;

class EditModePanelUI : public engine::Component {
public:
    // Scene configuration.
    orbit::EditorUI* EditorUI = nullptr;
    engine::InputField* NumberField = nullptr;

    bool WantsUpdate() const override { return false; }

    void OnOkClicked();
    void OnDeselectAllClicked();

    // The field read as a decimal integer; 0 when it does not parse, does not fit or is negative.
    static int ParseHealth(const std::string& text);
};

}  // namespace orbit
