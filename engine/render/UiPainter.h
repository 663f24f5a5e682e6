#pragma once
// Draws one canvas tree: images (plain, rounded, filled, or a picture file) and texts, each
// with its colour times the alpha of every canvas group above it.
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class DrawList;

// Returns how many UI objects it visited.
int PaintCanvas(DrawList& draw, Canvas& canvas, Vec2 screen);

}  // namespace engine
