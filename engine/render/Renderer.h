#pragma once
// The drawing back end the render system talks to. Coordinates are screen pixels with the
// origin at the bottom-left corner and y growing upwards (the same convention as the pointer);
// a back end that draws top-down flips them itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine {

struct Vertex {
    Vec2 position;
    Color color;
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// One label: laid out inside `rect` (x, y of the bottom-left corner, width, height). Lines wrap
// at the rect's width when it is positive; `\n` always breaks. Rich text tags <b>, <i>,
// <color=#RRGGBB[AA]> and <size=N> are understood.
struct TextDraw {
    std::string text;
    float pixelSize = 24;  // height of the font in pixels
    bool bold = true;
    Color color = Color::White();
    Vec2 origin;  // bottom-left corner of the layout box
    Vec2 boxSize;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = true;
    float markupScale = 1;  // pixels for one unit of a <size=N> tag
    bool clip = false;      // draw only inside [clipMin, clipMax] (a scroll view's viewport)
    Vec2 clipMin, clipMax;
    // A rim `outlinePixels` wide around every glyph (0: none), drawn with the label in the same
    // pass: each glyph's outline once, under the whole label's glyphs.
    int outlinePixels = 0;
    Color outlineColor{0, 0, 0, 1};
};

// A picture file by name, stretched over a quad (corners bottom-left, bottom-right, top-right,
// top-left) and tinted.
struct ImageDraw {
    std::string image;                         // a picture file's path, or a name for `bytes`
    std::shared_ptr<const std::string> bytes;  // the encoded picture when it comes from memory
    Vec2 corners[4];
    Color color = Color::White();
    bool clip = false;  // inside a mask: drawn only within clipMin..clipMax (screen pixels)
    Vec2 clipMin, clipMax;
    bool round = false;  // the ellipse inside the corners instead of the whole quad
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int vertices = 0;
    int texts = 0;
    int images = 0;
    double submitMilliseconds = 0;  // time the back end spent on the frame's calls
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual const char* name() const = 0;
    // Output size in pixels (the window's drawable size, or the headless screen's).
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The size the game asks for; a window follows it unless the player resized it since.
    virtual void Resize(int w, int h) = 0;

    virtual void BeginFrame(Color clear) = 0;
    // One batch of coloured triangles: indices into vertices, three per triangle.
    virtual void DrawTriangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices) = 0;
    virtual void DrawText(const TextDraw& text) = 0;
    virtual void DrawImage(const ImageDraw& image) = 0;
    // Frees the textures of pictures whose name starts with `prefix` (pictures from memory that
    // are no longer used); they load again if drawn again.
    virtual void ForgetPictures(const std::string& prefix) { (void)prefix; }
    virtual void EndFrame() = 0;

    // Writes the last finished frame as a PNG, or says why it cannot.
    virtual Result<void> Screenshot(const std::string& path) = 0;

    const FrameStats& lastFrameStats() const { return lastStats_; }

protected:
    FrameStats currentStats_;
    FrameStats lastStats_;
};

}  // namespace engine
