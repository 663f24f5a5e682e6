#pragma once
// The headless back end: no window, nothing drawn, but every call is counted so that the cost
// of walking and building a frame can still be measured and tested.
#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    NullRenderer(int w = 540, int h = 960) : width_(w), height_(h) {}

    const char* name() const override { return "null"; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void Resize(int w, int h) override;

    void BeginFrame(Color clear) override;
    void DrawTriangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices) override;
    void DrawText(const TextDraw& text) override;
    void DrawImage(const ImageDraw& image) override;
    void EndFrame() override;
    Result<void> Screenshot(const std::string& path) override;

    // What the last frame drew, for tests that look at the texts or the clear colour.
    const std::vector<TextDraw>& lastTexts() const { return lastTexts_; }
    Color lastClear() const { return lastClear_; }
    // Keep the texts of each frame (off by default: the benchmark measures without it).
    bool recordTexts = false;

private:
    int width_, height_;
    Color clear_, lastClear_;
    std::vector<TextDraw> texts_, lastTexts_;
};

}  // namespace engine
