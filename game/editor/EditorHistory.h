#pragma once
// Undo and redo for the editor's grid: the level's record as it stood before each change. Goes
// beyond the classic editor, which had neither.
#include <cstddef>
#include <deque>
#include <optional>

#include "protocol/LevelDTO.h"

namespace orbit {

class EditorHistory {
public:
    static constexpr std::size_t kMaxSteps = 200;

    // A change was made: `before` is the grid as it was. Drops what could be redone.
    void Record(protocol::LevelDTO before);
    // The grid to go back to (given the grid as it is now, to redo later); none when nothing to undo.
    std::optional<protocol::LevelDTO> Undo(protocol::LevelDTO current);
    std::optional<protocol::LevelDTO> Redo(protocol::LevelDTO current);
    void Clear();

    bool CanUndo() const { return !_undo.empty(); }
    bool CanRedo() const { return !_redo.empty(); }
    std::size_t undoSteps() const { return _undo.size(); }

private:
    std::deque<protocol::LevelDTO> _undo;
    std::deque<protocol::LevelDTO> _redo;
};

}  // namespace orbit
