// The SDL back end on a window-less video driver: real pixels, read back from a PNG.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/PngImage.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

struct Pixel {
    int r, g, b;
};

Pixel ReadPixel(const std::string& png, int x, int yFromTop) {
    const testing_support::PngImage img = testing_support::ReadPng(png);
    if (img.empty()) return {-1, -1, -1};
    const unsigned char* p = img.At(x, yFromTop);
    return {p[0], p[1], p[2]};
}

class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL's window-less "dummy" driver unless the caller chose one (a display under Xvfb works
        // too; "offscreen" does, but loads the system's EGL, whose own allocations stay behind).
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // The software renderer: the same pixels everywhere, and no GL driver loaded into the tests.
        setenv("SDL_RENDER_DRIVER", "software", 0);
        SdlRendererOptions options;
        options.width = 200;
        options.height = 300;
        options.vsync = false;
        options.hidden = true;
        auto renderer = SdlRenderer::Create(options);
        if (!renderer) GTEST_SKIP() << "no SDL video driver here: " << renderer.error();
        engine.screen.width = 200;
        engine.screen.height = 300;
        render = &engine.Extension<RenderSystem>();
        render->UseRenderer(std::move(renderer).value());
    }
    // The main camera, looking at the world's origin from in front.
    Camera* AddCamera() {
        GameObject* cam = engine.CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->localPosition = {0, 0, -10};
        return cam->AddComponent<Camera>();
    }

    Engine engine;
    RenderSystem* render = nullptr;
    testing_support::TempDir dir;
};

TEST_F(SdlRendererTest, DrawsTheWorldAndTheUiAndSavesTheLastFrame) {
    EXPECT_FALSE(render->Screenshot((dir.path() / "early.png").string())) << "nothing drawn yet";

    AddCamera()->backgroundColor = Color::FromBytes(0, 0, 128);
    // A red square in the middle of the world, a green UI bar along the bottom.
    auto* square = engine.CreateGameObject("Square")->AddComponent<ShapeRenderer>();
    square->color = {1, 0, 0, 1};
    square->shape.size = {4, 4};
    auto* number = engine.CreateGameObject("Number")->AddComponent<TextMesh>();
    number->text = "88";
    number->size = 1.5f;
    GameObject* canvasGo = engine.CreateUIObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* bar = engine.CreateUIObject("Bar", canvasGo->transform());
    auto* rt = static_cast<RectTransform*>(bar->transform());
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 0};
    rt->sizeDelta = {0, 40};
    rt->SetAnchoredPosition({0, 0});
    bar->AddComponent<Image>()->color = {0, 1, 0, 1};
    engine.Advance(2);

    const std::string png = (dir.path() / "frame.png").string();
    {
        auto shot = render->Screenshot(png);
        ASSERT_TRUE(shot) << shot.error();
    }
    ASSERT_TRUE(std::filesystem::exists(png));
    const Pixel corner = ReadPixel(png, 5, 5);
    EXPECT_EQ(corner.b, 128) << "background";
    EXPECT_EQ(corner.r, 0);
    const Pixel insideSquare = ReadPixel(png, 100 - 45, 150 - 45);
    EXPECT_GT(insideSquare.r, 200);
    EXPECT_LT(insideSquare.g, 50);
    const Pixel bottom = ReadPixel(png, 100, 290);
    EXPECT_GT(bottom.g, 200) << "the bar sits on the bottom edge (our y grows upwards)";
    EXPECT_LT(bottom.r, 50);
    // The number in the middle paints some white over the square.
    bool white = false;
    for (int x = 80; x < 120 && !white; ++x) {
        const Pixel p = ReadPixel(png, x, 150);
        white = p.r > 200 && p.g > 200 && p.b > 200;
    }
    EXPECT_TRUE(white);
    const FrameStats& stats = render->lastFrame().backend;
    EXPECT_GE(stats.texts, 1);
    EXPECT_GT(stats.triangles, 2);

    auto missing = render->Screenshot((dir.path() / "missing" / "x.png").string());
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
}

// A brick's number with its dark rim is one label: the rim comes rendered with the glyphs, around
// them on every side, and the glyphs stay where the plain label would put them.
TEST_F(SdlRendererTest, AnOutlinedNumberDrawsOnceWithItsRimAroundTheGlyphs) {
    AddCamera()->backgroundColor = Color::FromBytes(0, 0, 128);
    auto* square = engine.CreateGameObject("Square")->AddComponent<ShapeRenderer>();
    square->color = {1, 0, 0, 1};
    square->shape.size = {4, 4};
    auto* number = engine.CreateGameObject("Number")->AddComponent<TextMesh>();
    number->text = "88";
    number->size = 1.5f;
    number->sortingOrder = 1;
    number->outlineColor = Color::FromBytes(0, 0, 0);
    number->outlineWidth = 0.1f;
    engine.Advance(2);
    EXPECT_EQ(render->lastFrame().backend.texts, 1) << "the number and its rim in one label";
    const std::string png = (dir.path() / "outlined.png").string();
    ASSERT_TRUE(render->Screenshot(png));

    // Across the middle row: the white glyph strokes, each with black rim pixels on both sides.
    int firstWhite = -1, lastWhite = -1, dark = 0;
    for (int x = 40; x < 160; ++x) {
        const Pixel p = ReadPixel(png, x, 150);
        if (p.r > 220 && p.g > 220 && p.b > 220) {
            if (firstWhite < 0) firstWhite = x;
            lastWhite = x;
        }
        if (p.r < 40 && p.g < 40 && p.b < 40) ++dark;
    }
    ASSERT_GE(firstWhite, 0) << "the glyphs are drawn";
    EXPECT_GE(dark, 8) << "a dark rim beside the strokes";
    const Pixel left = ReadPixel(png, firstWhite - 2, 150), right = ReadPixel(png, lastWhite + 2, 150);
    EXPECT_LT(left.r, 60) << "the rim before the first stroke, not the red face";
    EXPECT_LT(right.r, 60) << "the rim after the last stroke";
    EXPECT_NEAR((firstWhite + lastWhite) / 2.0, 100, 3) << "the label stays centred on its object";
}

// The rim works for every label, not only a one-line number from the glyph atlas: a label with a
// line break, one with markup and one with a '<' that is no markup (rendered whole), in the world
// and on the canvas. Each keeps its glyphs where the plain label puts them, with the dark rim
// all round them.
struct RimCase {
    const char* text;
    bool onCanvas;
};
void PrintTo(const RimCase& c, std::ostream* os) {
    *os << '"' << c.text << '"' << (c.onCanvas ? " on the canvas" : " in the world");
}
class OutlinedLabels : public SdlRendererTest, public ::testing::WithParamInterface<RimCase> {};

TEST_P(OutlinedLabels, EveryLabelGetsItsRimAroundTheGlyphs) {
    const RimCase c = GetParam();
    AddCamera()->backgroundColor = Color::FromBytes(0, 0, 128);
    if (c.onCanvas) {
        GameObject* canvasGo = engine.CreateUIObject("Canvas");
        canvasGo->AddComponent<Canvas>();
        GameObject* label = engine.CreateUIObject("Label", canvasGo->transform());
        static_cast<RectTransform*>(label->transform())->sizeDelta = {180, 200};
        auto* text = label->AddComponent<Text>();
        text->text = c.text;
        text->fontSize = 40;
        text->bold = true;
        text->outlineWidth = 0.1f;
    } else {
        auto* text = engine.CreateGameObject("Label")->AddComponent<TextMesh>();
        text->text = c.text;
        text->size = 1.2f;
        text->outlineColor = Color::FromBytes(0, 0, 0);
        text->outlineWidth = 0.1f;
    }
    engine.Advance(2);
    const std::string png = (dir.path() / "rim.png").string();
    ASSERT_TRUE(render->Screenshot(png));
    const testing_support::PngImage img = testing_support::ReadPng(png);
    ASSERT_FALSE(img.empty());
    auto white = [&](int x, int y) {
        const unsigned char* p = img.At(x, y);
        return p[0] > 220 && p[1] > 220 && p[2] > 220;
    };
    auto dark = [&](int x, int y) {
        const unsigned char* p = img.At(x, y);
        return p[0] < 40 && p[1] < 40 && p[2] < 40;  // neither glyph nor the blue background
    };
    int x0 = img.w, x1 = -1, y0 = img.h, y1 = -1, glyph = 0, rim = 0;
    for (int y = 2; y < img.h - 2; ++y)
        for (int x = 2; x < img.w - 2; ++x) {
            if (white(x, y)) {
                ++glyph;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
            rim += dark(x, y) ? 1 : 0;
        }
    ASSERT_GT(glyph, 50) << "the glyphs are drawn";
    EXPECT_GT(rim, glyph / 3) << "a dark rim round the glyphs";
    // Each row's first and last glyph pixels have the rim just outside them.
    int rows = 0, rimmed = 0;
    for (int y = y0; y <= y1; ++y) {
        int first = -1, last = -1;
        for (int x = x0; x <= x1; ++x)
            if (white(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        ++rows;
        rimmed += dark(first - 2, y) && dark(last + 2, y) ? 1 : 0;
    }
    EXPECT_GE(rimmed, rows * 3 / 4) << "the rim on both sides of the glyphs";
    EXPECT_NEAR((x0 + x1) / 2.0, 100, 4) << "the label stays centred on its object";
    EXPECT_NEAR((y0 + y1) / 2.0, 150, 8) << "the label stays centred on its object";
}

INSTANTIATE_TEST_SUITE_P(Labels, OutlinedLabels,
                         ::testing::Values(RimCase{"88", false}, RimCase{"8\n8", false},
                                           RimCase{"<b>8</b>8", false}, RimCase{"8<8", false},
                                           RimCase{"88", true}, RimCase{"8\n8", true},
                                           RimCase{"<color=#FFFFFF>8</color>8", true}),
                         [](const ::testing::TestParamInfo<RimCase>& info) {
                             const std::string text = info.param.text;
                             const char* name = text == "88"                           ? "OneLine"
                                                : text.find('\n') != std::string::npos ? "TwoLines"
                                                : text.find('=') != std::string::npos  ? "Colour"
                                                : text.find("<b>") == 0                ? "Markup"
                                                                                       : "LessThan";
                             return std::string(info.param.onCanvas ? "Canvas" : "World") + name;
                         });

// A picture that exists only in memory (a downloaded profile picture) is decoded by SDL2_image
// and drawn round when its image asks for a circle; forgotten, it no longer draws.
TEST_F(SdlRendererTest, PicturesFromMemoryDrawRound) {
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(red, nullptr);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    const std::string file = (dir.path() / "red.png").string();
    ASSERT_EQ(IMG_SavePNG(red, file.c_str()), 0);
    SDL_FreeSurface(red);
    std::ifstream in(file, std::ios::binary);
    auto bytes = std::make_shared<const std::string>(std::istreambuf_iterator<char>(in),
                                                     std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    engine.Extension<SpriteLibrary>().DefineImageBytes("Face", bytes);

    GameObject* canvasGo = engine.CreateUIObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* face = engine.CreateUIObject("Face", canvasGo->transform());
    static_cast<RectTransform*>(face->transform())->sizeDelta = {100, 100};
    auto* image = face->AddComponent<Image>();
    image->sprite = "Face";
    image->cornerRadius = 50;
    engine.Advance(2);
    const std::string png = (dir.path() / "face.png").string();
    ASSERT_TRUE(render->Screenshot(png));
    EXPECT_GT(ReadPixel(png, 100, 150).r, 200) << "the picture in the middle";
    EXPECT_EQ(ReadPixel(png, 100, 150).g, 0);
    EXPECT_LT(ReadPixel(png, 100 - 45, 150 - 45).r, 50) << "a corner of its square is outside the circle";
    EXPECT_GT(ReadPixel(png, 100 - 45, 150).r, 200) << "the circle reaches the square's sides";

    engine.Extension<SpriteLibrary>().Undefine("Face");
    render->renderer().ForgetPictures("memory:");
    image->color = Color::FromBytes(0, 255, 0);
    engine.Advance(1);
    ASSERT_TRUE(render->Screenshot(png));
    EXPECT_LT(ReadPixel(png, 100, 150).r, 50) << "forgotten: a plain circle of the image's colour";
}

// Labels from the glyph atlas look the same in the frame where the atlas outgrows its first size
// (what was batched before goes out with the old atlas) as in a later frame drawn from the grown one.
TEST_F(SdlRendererTest, LabelsSurviveTheGlyphAtlasGrowing) {
    Renderer& r = render->renderer();
    auto label = [](const std::string& text, float px, Vec2 at) {
        TextDraw t;
        t.text = text;
        t.pixelSize = px;
        t.origin = at;
        t.boxSize = {200, px * 1.5f};
        t.wrap = false;
        return t;
    };
    auto frame = [&](const std::string& png) {
        r.BeginFrame(Color::Black());
        r.DrawText(label("Orbit 42", 20, {0, 260}));
        // Many big glyphs, more than the first atlas holds: it grows while the frame is drawn.
        for (int size = 60; size <= 120; size += 20)
            for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
                r.DrawText(label(std::string(3, c), static_cast<float>(size), {0, 0}));
        r.EndFrame();
        auto shot = r.Screenshot(png);
        ASSERT_TRUE(shot) << shot.error();
    };
    const std::string first = (dir.path() / "first.png").string(),
                      later = (dir.path() / "later.png").string();
    frame(first);
    frame(later);
    // The label's rows, from the top of the window.
    auto rows = [](const std::string& png) {
        std::vector<int> reds;
        const testing_support::PngImage img = testing_support::ReadPng(png);
        if (img.empty()) return reds;
        for (int y = 8; y < 40; ++y)
            for (int x = 0; x < 200; ++x) reds.push_back(img.RedAt(x, y));
        return reds;
    };
    const std::vector<int> grown = rows(first), settled = rows(later);
    ASSERT_FALSE(grown.empty());
    EXPECT_EQ(grown, settled);
    EXPECT_GT(std::count_if(grown.begin(), grown.end(), [](int red) { return red > 128; }), 50)
        << "the label is drawn";
}

// Glyphs that trickle in over many frames (a hit number's sizes as it squashes) fill the atlas
// slowly: it starts over at its size instead of doubling, and what is on screen is still drawn.
TEST_F(SdlRendererTest, AGlyphAtlasFilledSlowlyStartsOverAtItsSize) {
    Renderer& r = render->renderer();
    auto* sdl = dynamic_cast<SdlRenderer*>(&r);
    ASSERT_NE(sdl, nullptr);
    TextDraw t;
    t.text = "8";
    t.origin = {0, 0};
    t.boxSize = {200, 200};
    t.wrap = false;
    const std::string png = (dir.path() / "slow.png").string();
    // One new size a frame, 20 to 120 px and round again: the first atlas holds about 80 of
    // them, so it fills every 80 frames or so, long after it started.
    for (int frame = 0; frame < 400; ++frame) {
        r.BeginFrame(Color::Black());
        t.pixelSize = static_cast<float>(20 + frame % 101);
        r.DrawText(t);
        r.EndFrame();
        ASSERT_EQ(sdl->glyphAtlasSize(), 512) << "frame " << frame;
    }
    ASSERT_TRUE(r.Screenshot(png));
    const testing_support::PngImage img = testing_support::ReadPng(png);
    ASSERT_FALSE(img.empty());
    int lit = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) lit += img.RedAt(x, y) > 128;
    EXPECT_GT(lit, 200) << "the last frame's number is drawn";
}

// A window that keeps no frames draws all the same, and says so when asked for a screenshot;
// keeping them again, the next frame can be saved.
TEST_F(SdlRendererTest, AWindowThatKeepsNoFramesRefusesScreenshotsUntilItDoesAgain) {
    auto* sdl = dynamic_cast<SdlRenderer*>(&render->renderer());
    ASSERT_NE(sdl, nullptr);
    sdl->KeepLastFrame(false);
    auto* square = engine.CreateGameObject("Square")->AddComponent<ShapeRenderer>();
    square->color = {1, 0, 0, 1};
    AddCamera();
    engine.Advance(2);
    EXPECT_GT(render->lastFrame().backend.triangles, 0);
    const std::string png = (dir.path() / "kept.png").string();
    auto refused = render->Screenshot(png);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("does not keep"), std::string::npos) << refused.error();
    EXPECT_FALSE(std::filesystem::exists(png));

    sdl->KeepLastFrame(true);
    engine.Advance(1);
    auto shot = render->Screenshot(png);
    ASSERT_TRUE(shot) << shot.error();
    EXPECT_GT(ReadPixel(png, 100, 150).r, 200) << "the square";
}

// A big opaque run inside a batch goes out as a call of its own without blending; what comes
// before and after it still blends, in the order it was given.
TEST_F(SdlRendererTest, ABigOpaqueRunKeepsThePaintersOrderAndTheBlendingAroundIt) {
    Renderer& r = render->renderer();
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    auto quad = [&](Vec2 lo, Vec2 hi, Color c) {
        const int first = static_cast<int>(vertices.size());
        for (Vec2 p : {lo, Vec2{hi.x, lo.y}, hi, Vec2{lo.x, hi.y}}) vertices.push_back({p, c});
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    };
    quad({0, 0}, {200, 300}, {1, 0, 0, 0.5f});    // half red over the blue
    quad({0, 0}, {100, 300}, {0, 1, 0, 1});       // opaque green on the left half
    quad({0, 150}, {200, 300}, {1, 1, 1, 0.5f});  // half white over the top half
    r.BeginFrame(Color::FromBytes(0, 0, 255));
    r.DrawTriangles(vertices, indices);
    r.EndFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 3);
    EXPECT_EQ(r.lastFrameStats().triangles, 6);
    const std::string png = (dir.path() / "opaque.png").string();
    ASSERT_TRUE(r.Screenshot(png));
    struct Case {
        int x, yFromTop;
        Pixel expected;
        const char* what;
    };
    const Case cases[] = {
        {50, 250, {0, 255, 0}, "green, drawn over the red"},
        {150, 250, {128, 0, 127}, "red blended over the blue"},
        {50, 50, {128, 255, 128}, "white blended over the green"},
        {150, 50, {191, 128, 191}, "white blended over red over blue"},
    };
    for (const Case& c : cases) {
        const Pixel p = ReadPixel(png, c.x, c.yFromTop);
        EXPECT_NEAR(p.r, c.expected.r, 2) << c.what;
        EXPECT_NEAR(p.g, c.expected.g, 2) << c.what;
        EXPECT_NEAR(p.b, c.expected.b, 2) << c.what;
    }
}

}  // namespace
