#pragma once
// The window back end on SDL2: coloured triangles through SDL_RenderGeometry, text through
// SDL2_ttf, pictures through SDL2_image. Plain one-line labels are laid out from a shared glyph
// atlas, so a run of them (every number on the board) goes out as one textured batch; wrapped,
// multi-line and marked-up labels are rendered whole once (with their rim, if they have one) and
// kept while they are in use. A window that keeps its last frame (for screenshots) draws each frame
// into an off-screen target first and then shows it; one that does not draws straight into the
// window, which saves a full-screen copy a frame and the target's memory.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/Handle.h"
#include "engine/core/Result.h"
#include "engine/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// Frees each SDL and SDL_ttf object with its library's own call.
struct SdlFree {
    void operator()(SDL_Window* window) const noexcept;
    void operator()(SDL_Renderer* renderer) const noexcept;
    void operator()(SDL_Texture* texture) const noexcept;
    void operator()(SDL_Surface* surface) const noexcept;
    void operator()(TTF_Font* font) const noexcept;
};
template <class T>
using SdlHandle = Handle<T, SdlFree>;

struct SdlRendererOptions {
    std::string title = "Game";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;        // no window on screen (tests); drawing still happens
    bool keepLastFrame = true;  // the last finished frame can be saved as a PNG (Screenshot)
    // Fonts: bold and regular. Empty = DejaVu Sans from the system's fonts.
    std::string boldFont;
    std::string regularFont;
};

class SdlRenderer : public Renderer {
public:
    // Opens the window, or says why not (no video driver, no fonts...).
    static Result<std::unique_ptr<SdlRenderer>> Create(const SdlRendererOptions& options);
    ~SdlRenderer() override;

    const char* name() const override { return "sdl"; }
    int width() const override;
    int height() const override;
    void Resize(int w, int h) override;

    void BeginFrame(Color clear) override;
    void DrawTriangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices) override;
    void DrawText(const TextDraw& text) override;
    void DrawImage(const ImageDraw& image) override;
    void ForgetPictures(const std::string& prefix) override;
    void EndFrame() override;
    Result<void> Screenshot(const std::string& path) override;

    // From the next frame on, frames are (or are no longer) kept for Screenshot.
    void KeepLastFrame(bool keep);

    SDL_Window* window() const { return window_.get(); }
    int cachedTexts() const { return static_cast<int>(texts_.size()); }
    int glyphAtlasSize() const { return atlasSize_; }  // pixels on a side; 0 before the first label

private:
    // The video, font and picture libraries, started before the renderer is made and shut down
    // after everything drawn with them has been freed.
    class Libraries {
    public:
        Libraries() = default;
        ~Libraries();
        Libraries(const Libraries&) = delete;
        Libraries& operator=(const Libraries&) = delete;
    };

    SdlRenderer() = default;
    bool EnsureTarget();
    float OutputHeight() const { return static_cast<float>(outputH_ > 0 ? outputH_ : height()); }
    TTF_Font* Font(int pixels, bool bold, bool italic);
    SdlHandle<SDL_Surface> RenderLabel(const TextDraw& text);
    SDL_Texture* Picture(const ImageDraw& image);
    // The atlas path; false when the label needs the whole-label path instead.
    bool DrawTextFromAtlas(const TextDraw& text);
    void FlushTextBatch();
    void SetClip(bool on, Vec2 min, Vec2 max);

    struct Glyph {
        int x, y, w, h;
        int advance;
        long lastFrame;  // the last frame that drew it
    };
    // A glyph, or with `rim` > 0 its outline alone, `rim` pixels wide on every side (a white mask
    // like the glyphs, tinted when drawn).
    const Glyph* GlyphFor(TTF_Font* font, int pixels, bool bold, std::uint32_t codepoint, int rim = 0);
    bool EnsureAtlas();
    // An empty atlas of size x size in place of the current one; false if it cannot be made.
    bool StartAtlas(int size);

    struct CachedText {
        SdlHandle<SDL_Texture> texture;
        int w, h;
        long lastFrame;
        bool baked;  // marked up or rimmed: its colours are in the picture
        int rim;     // pixels of rim round the glyphs on every side
    };

    // In the order they are made; every texture and font below the renderer goes before it.
    Libraries libraries_;
    SdlHandle<SDL_Window> window_;
    SdlHandle<SDL_Renderer> renderer_;
    SdlHandle<SDL_Texture> target_;
    int targetW_ = 0, targetH_ = 0;
    int outputH_ = 0;  // the height drawn to this frame (the target's or the window's)
    bool keepLastFrame_ = true;
    int requestedW_ = 0, requestedH_ = 0;
    bool frameReady_ = false;
    bool inFrame_ = false;
    long frame_ = 0;
    std::string boldPath_, regularPath_;
    std::map<std::tuple<int, bool, bool>, SdlHandle<TTF_Font>> fonts_;  // null = failed to open
    std::map<std::string, CachedText> texts_;
    std::string textKey_;                                     // the key of the label being drawn
    std::map<std::string, SdlHandle<SDL_Texture>> pictures_;  // null = failed to load, not tried again
    std::vector<float> xy_;
    std::vector<unsigned char> rgba_;

    SdlHandle<SDL_Texture> atlas_;
    int atlasSize_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::map<std::uint64_t, Glyph> glyphs_;
    std::vector<float> textXy_, textUv_;
    std::vector<unsigned char> textRgba_;
    std::vector<int> textIdx_;
    int batchedTexts_ = 0;
    int atlasGeneration_ = 0;
};

}  // namespace engine
