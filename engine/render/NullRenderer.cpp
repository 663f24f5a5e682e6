/*
 * Counts a frame's draw work without drawing it. BeginFrame resets the running figures, the draw
 * calls add to them, and EndFrame publishes them as the last frame's.
 */
#include "engine/render/NullRenderer.h"

namespace engine {

void NullRenderer::Resize(int w, int h) {
    // A size that is not positive leaves the previous one in place.
    if (w > 0 && h > 0) {
        width_ = w;
        height_ = h;
    }
}

void NullRenderer::BeginFrame(Color clear) {
    currentStats_ = {};
    clear_ = clear;
    texts_.clear();
}

void NullRenderer::DrawTriangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices) {
    if (indices.empty()) return;
    ++currentStats_.drawCalls;
    currentStats_.triangles += static_cast<int>(indices.size() / 3);
    currentStats_.vertices += static_cast<int>(vertices.size());
}

void NullRenderer::DrawText(const TextDraw& text) {
    ++currentStats_.drawCalls;
    ++currentStats_.texts;
    if (recordTexts) texts_.push_back(text);
}

void NullRenderer::DrawImage(const ImageDraw&) {
    ++currentStats_.drawCalls;
    ++currentStats_.images;
    // A picture counts as one quad, hence two triangles.
    currentStats_.triangles += 2;
}

void NullRenderer::EndFrame() {
    lastStats_ = currentStats_;
    lastClear_ = clear_;
    // Swapping avoids copying the texts; the older list that comes back is emptied by the next
    // BeginFrame.
    lastTexts_.swap(texts_);
}

Result<void> NullRenderer::Screenshot(const std::string&) {
    return Fail("screenshots need the SDL renderer; the headless renderer draws nothing");
}

}  // namespace engine
