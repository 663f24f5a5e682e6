/*
 * Keeps two stacks of whole level records, newest at the back: undo and redo each pop one and push
 * the caller's current grid onto the other, so the step can be reversed.
 */
#include "game/editor/EditorHistory.h"

namespace orbit {

void EditorHistory::Record(protocol::LevelDTO before) {
    _undo.push_back(std::move(before));
    // A 201st record pushes out the oldest.
    if (_undo.size() > kMaxSteps) _undo.pop_front();
    _redo.clear();
}

std::optional<protocol::LevelDTO> EditorHistory::Undo(protocol::LevelDTO current) {
    if (_undo.empty()) return std::nullopt;
    protocol::LevelDTO back = std::move(_undo.back());
    _undo.pop_back();
    _redo.push_back(std::move(current));
    return back;
}

std::optional<protocol::LevelDTO> EditorHistory::Redo(protocol::LevelDTO current) {
    if (_redo.empty()) return std::nullopt;
    protocol::LevelDTO again = std::move(_redo.back());
    _redo.pop_back();
    _undo.push_back(std::move(current));
    return again;
}

void EditorHistory::Clear() {
    _undo.clear();
    _redo.clear();
}

}  // namespace orbit
