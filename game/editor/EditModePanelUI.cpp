#include "game/editor/EditModePanelUI.h"

#include <charconv>

#include "engine/ui/InputField.h"
#include "game/editor/EditorUI.h"

namespace orbit {

int EditModePanelUI::ParseHealth(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || rest != end) return 0;
    // A brick cannot have fewer than no hit points (the board would count them off its total).
    return value < 0 ? 0 : value;
}

void EditModePanelUI::OnOkClicked() {
    if (!NumberField || NumberField->text().empty() || !EditorUI) return;
    EditorUI->EditSelectedBricks(ParseHealth(NumberField->text()));
}

void EditModePanelUI::OnDeselectAllClicked() {
    if (EditorUI) EditorUI->DeselectAllTiles();
}

}  // namespace orbit
