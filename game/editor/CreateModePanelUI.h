#pragma once
// The create mode's palette: fifteen entries, the eraser first, then the bricks, the lasers and
// the randomizer. One entry is selected at a time and shows its highlight.
#include <vector>

#include "engine/core/Component.h"
#include "protocol/LevelDTO.h"

namespace engine {
class GameObject;
}

namespace orbit {

class CreateModePanelUI : public engine::Component {
public:
    static constexpr int kEntryCount = 15;

    // Scene configuration: one highlight per palette entry, in palette order.
    std::vector<engine::GameObject*> SelectObjects;

    bool WantsUpdate() const override { return false; }
    void Start() override;

    void OnSelectBlockClicked(int entry);
    // The block type of a palette entry; any number outside the palette is the eraser.
    static protocol::BlockType GetBlockTypeFromOrder(int entry);

    protocol::BlockType SelectedBlockType() const { return _selectedBlockType; }
    int selectedEntry() const { return _selectedEntry; }

private:
    protocol::BlockType _selectedBlockType = protocol::BlockType::Empty;
    int _selectedEntry = 0;
};

}  // namespace orbit
