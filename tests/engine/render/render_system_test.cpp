// The frame as the render system builds it: what is drawn, in which order, with which colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Keeps, in order, the colour of every triangle and every text of the last frame.
class RecordingRenderer : public NullRenderer {
public:
    using NullRenderer::NullRenderer;
    // Corner positions are in screen pixels, so areas and edges can be checked directly. The
    // alphas are kept per corner because a soft rim fades across a single triangle.
    struct Tri {
        Color color;  // the first corner's
        Vec2 a, b, c;
        float alphas[3];
    };
    std::vector<Tri> tris;
    std::vector<TextDraw> texts;
    std::vector<char> order;  // 't' triangles batch, 'x' text

    // Dropping the old records here means that after several frames only the last one is left to
    // check. The base call keeps the clear colour and statistics that the tests also read.
    void BeginFrame(Color clear) override {
        NullRenderer::BeginFrame(clear);
        tris.clear();
        texts.clear();
        order.clear();
    }
    void DrawTriangles(const std::vector<Vertex>& v, const std::vector<int>& idx) override {
        NullRenderer::DrawTriangles(v, idx);
        // Unrolls the index list into separate triangles, three indices at a time; one or two
        // indices left over at the end are ignored.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
            tris.push_back({v[static_cast<std::size_t>(idx[i])].color,
                            v[static_cast<std::size_t>(idx[i])].position,
                            v[static_cast<std::size_t>(idx[i + 1])].position,
                            v[static_cast<std::size_t>(idx[i + 2])].position,
                            {v[static_cast<std::size_t>(idx[i])].color.a,
                             v[static_cast<std::size_t>(idx[i + 1])].color.a,
                             v[static_cast<std::size_t>(idx[i + 2])].color.a}});
        // One mark per call, however many triangles it carried, so the list shows where a text
        // split the batches.
        order.push_back('t');
    }
    void DrawText(const TextDraw& t) override {
        NullRenderer::DrawText(t);
        texts.push_back(t);
        order.push_back('x');
    }
    // Distinct colours in the order they first appear.
    std::vector<Color> ColourOrder() const {
        std::vector<Color> out;
        // Only neighbours are merged: red, red, green, red comes out as red, green, red. A colour
        // that returns later is therefore listed again, and a test expecting each colour once also
        // proves that its triangles were drawn together.
        for (const Tri& t : tris)
            if (out.empty() || !(out.back() == t.color)) out.push_back(t.color);
        return out;
    }
    // The area a colour covers as the eye sees it: a triangle whose corners fade (a shape's soft
    // rim) counts by its mean opacity.
    float AreaOf(Color c) const {
        float area = 0;
        for (const Tri& t : tris)
            if (t.color == c) {
                const float mean = (t.alphas[0] + t.alphas[1] + t.alphas[2]) / 3.f;
                // Half the cross product of two edges is the triangle's area, and fabs makes the
                // winding irrelevant. The weight is relative to the colour's own alpha: corners of
                // 1, 1 and 0 under an opaque colour count for two thirds. A fully transparent
                // colour gets weight 1, which avoids dividing by zero.
                area += std::fabs((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.c.x - t.a.x) * (t.b.y - t.a.y)) *
                        0.5f * (c.a > 0 ? mean / c.a : 1.f);
            }
        return area;
    }
};

class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.screen.width = 540;
        engine.screen.height = 960;
        auto r = std::make_unique<RecordingRenderer>(540, 960);
        // Taken before the move, since the render system owns the renderer afterwards. The pointer
        // is only for looking at the records and must not be deleted here.
        rec = r.get();
        render = &engine.Extension<RenderSystem>();
        render->UseRenderer(std::move(r));
        GameObject* cam = engine.CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->localPosition = {0, 0, -10};
        // The field of view is left at its default. The pixel sizes expected below are worked out
        // with fov 60, so another default would break them.
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = Color::FromBytes(16, 22, 48);
    }
    ShapeRenderer* Shape(Color c, int order, Vec3 at = {}) {
        GameObject* go = engine.CreateGameObject("Shape");
        go->transform()->localPosition = at;
        auto* s = go->AddComponent<ShapeRenderer>();
        s->color = c;
        s->sortingOrder = order;
        return s;
    }
    Canvas* MakeCanvas(int order) {
        GameObject* go = engine.CreateUIObject("Canvas");
        auto* canvas = go->AddComponent<Canvas>();
        canvas->sortingOrder = order;
        // The reference is twice the 540x960 screen, so one canvas unit is half a pixel in the UI
        // tests.
        go->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
        return canvas;
    }
    Image* UiImage(Transform* parent, Color c, Vec2 size = {100, 100}, Vec2 at = {}) {
        GameObject* go = engine.CreateUIObject("Image", parent);
        // The cast relies on CreateUIObject giving its object a RectTransform; an object from
        // CreateGameObject must not be passed through it.
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->sizeDelta = size;
        // The offset is in canvas units from the middle of the parent, so {200, 0} moves an image
        // 100 pixels to the right.
        rt->SetAnchoredPosition(at);
        auto* image = go->AddComponent<Image>();
        image->color = c;
        return image;
    }

    Engine engine;
    RenderSystem* render = nullptr;
    RecordingRenderer* rec = nullptr;
    Camera* camera = nullptr;
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
};

TEST_F(RenderSystemTest, WorldDrawsBySortingOrderThenDepthThenSceneOrder) {
    Shape(red, 2);
    Shape(green, 0, {0, 0, 5});  // farther away, same order as blue: drawn first
    Shape(blue, 0);
    Shape(white, -1);
    engine.Advance(1);
    // White leads with order -1 and red ends with 2. Green and blue share order 0, and green is 15
    // units from the camera against blue's 10, so it goes first although its z is larger.
    EXPECT_EQ(rec->ColourOrder(), (std::vector<Color>{white, green, blue, red}));
    EXPECT_EQ(rec->lastClear(), camera->backgroundColor);
    EXPECT_EQ(render->lastFrame().worldDrawables, 4);
    // Everything went out in one batch.
    EXPECT_EQ(render->lastFrame().backend.drawCalls, 1);
}

TEST_F(RenderSystemTest, InactiveDisabledAndBehindTheCameraAreNotDrawn) {
    Shape(red, 0)->gameObject()->SetActive(false);
    Shape(green, 0)->SetEnabled(false);
    // The camera stands at z -10 looking towards positive z, so this shape is 10 units behind it.
    Shape(blue, 0, {0, 0, -20});
    Shape(white, 0);
    engine.Advance(1);
    EXPECT_EQ(rec->ColourOrder(), (std::vector<Color>{white}));
}

TEST_F(RenderSystemTest, NoCameraStillDrawsTheUi) {
    // The fixture's camera pointer dangles from here on, so the rest of this test must not touch
    // it.
    engine.DestroyImmediate(camera->gameObject());
    Shape(red, 0);
    Canvas* canvas = MakeCanvas(0);
    UiImage(canvas->transform(), green);
    engine.Advance(1);
    EXPECT_FALSE(render->lastFrame().hadCamera);
    EXPECT_EQ(rec->ColourOrder(), (std::vector<Color>{green}));
}

TEST_F(RenderSystemTest, ShapesCoverTheirWorldSizeAndGlowAroundThem) {
    // A unit square at the centre: 83.1 px a unit with fov 60 on a 960 px tall screen.
    ShapeRenderer* s = Shape(red, 0);
    s->shape.size = {1, 1};
    engine.Advance(1);
    const float ppu = 480 / (10 * std::tan(30 * kDegToRad));
    // About 83.14 squared, or 6912 pixels.
    EXPECT_NEAR(rec->AreaOf(red), ppu * ppu, 1.f);

    s->shape.kind = ShapeKind::Circle;
    // The scale halves the unit shape into a circle 0.5 units across: radius 0.25 units or 20.8
    // pixels, area about 1357. The two percent tolerance leaves room for a circle built from
    // triangles.
    s->transform()->localScale = {0.5f, 0.5f, 1};
    engine.Advance(1);
    const float r = 0.25f * ppu;
    EXPECT_NEAR(rec->AreaOf(red), 3.14159f * r * r, 0.02f * 3.14159f * r * r);

    s->glow = 0.2f;
    engine.Advance(1);
    float glowArea = 0;
    for (const auto& t : rec->tris)
        if (t.color.a < 1 && t.color.a > 0) glowArea += 1;
    EXPECT_GT(glowArea, 0) << "a glowing shape draws a halo band";
    EXPECT_EQ(rec->ColourOrder().back(), red) << "the body is drawn over its halo";
}

TEST_F(RenderSystemTest, CanvasesDrawAfterTheWorldInSortingOrderAndHierarchyOrder) {
    // Even order 100 does not lift a world shape above a canvas at order -5, because the two
    // orders are never compared with each other.
    Shape(white, 100);
    Canvas* top = MakeCanvas(10);
    // Created after the other canvas but with a lower order, so creation order cannot produce the
    // expected result.
    Canvas* bottom = MakeCanvas(-5);
    Image* parent = UiImage(top->transform(), red);
    UiImage(parent->transform(), green);  // children over their parent
    UiImage(bottom->transform(), blue);
    engine.Advance(1);
    EXPECT_EQ(rec->ColourOrder(), (std::vector<Color>{white, blue, red, green}));
    EXPECT_EQ(render->lastFrame().canvases, 2);
}

TEST_F(RenderSystemTest, CanvasGroupAlphaMultipliesDownTheTree) {
    Canvas* canvas = MakeCanvas(0);
    Image* panel = UiImage(canvas->transform(), {1, 0, 0, 0.8f});
    panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = UiImage(panel->transform(), {0, 1, 0, 1})->gameObject();
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    engine.Advance(1);
    const auto colours = rec->ColourOrder();
    ASSERT_EQ(colours.size(), 2u);
    // The image's own alpha takes part: 0.8 × 0.5 = 0.4. The inner image is under both groups, 1 ×
    // 0.5 × 0.5 = 0.25.
    EXPECT_NEAR(colours[0].a, 0.4f, 1e-5f);
    EXPECT_NEAR(colours[1].a, 0.25f, 1e-5f);

    panel->gameObject()->GetComponent<CanvasGroup>()->alpha = 0;
    engine.Advance(1);
    EXPECT_TRUE(rec->tris.empty()) << "a group at alpha 0 hides its whole subtree";
}

TEST_F(RenderSystemTest, FilledImagesShowTheirShare) {
    Canvas* canvas = MakeCanvas(0);
    // 400×400 canvas units at scale 0.5: 200×200 pixels.
    Image* image = UiImage(canvas->transform(), red, {400, 400});
    image->type = ImageType::Filled;
    const float full = 200.f * 200.f;
    struct Case {
        ImageFillMethod method;
        int origin;
        float amount;
    };
    for (const Case& c :
         {Case{ImageFillMethod::Horizontal, 0, 0.25f}, Case{ImageFillMethod::Horizontal, 1, 0.6f},
          Case{ImageFillMethod::Vertical, 0, 0.5f}, Case{ImageFillMethod::Radial360, 2, 0.3f},
          Case{ImageFillMethod::Radial360, 0, 0.875f}, Case{ImageFillMethod::Radial360, 1, 0}}) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        engine.Advance(1);
        // One percent of the full image is 400 pixels. Area alone cannot tell which side is
        // filled, hence the separate check of positions after the loop.
        EXPECT_NEAR(rec->AreaOf(red), full * c.amount, full * 0.01f)
            << "method " << static_cast<int>(c.method) << " amount " << c.amount;
    }
    // A horizontal fill from the left covers the left part of the rectangle.
    image->fillMethod = ImageFillMethod::Horizontal;
    image->fillOrigin = 0;
    image->fillAmount = 0.25f;
    engine.Advance(1);
    for (const auto& t : rec->tris)
        for (Vec2 p : {t.a, t.b, t.c}) EXPECT_LE(p.x, 220.f + 0.01f);  // left edge 170, a quarter is 50 px
}

TEST_F(RenderSystemTest, AMaskClipsWhatIsBelowIt) {
    Canvas* canvas = MakeCanvas(0);
    Image* view = UiImage(canvas->transform(), red, {400, 400});  // 200×200 px
    view->gameObject()->AddComponent<RectMask2D>();
    // The offset of 100 pixels puts it at x 270 to 470, while the mask spans 170 to 370. A strip
    // 100 wide and 200 high remains.
    UiImage(view->transform(), green, {400, 400}, {200, 0});  // half of it outside
    // Its centre is 450 pixels above the mask's, far beyond the mask's half-height of 100, so no
    // part may remain.
    UiImage(view->transform(), blue, {100, 100}, {0, 900});   // wholly outside
    engine.Advance(1);
    EXPECT_NEAR(rec->AreaOf(green), 100 * 200, 1);
    EXPECT_EQ(rec->AreaOf(blue), 0);
    EXPECT_NEAR(rec->AreaOf(red), 200 * 200, 1) << "the mask's own image is not clipped";
}

TEST_F(RenderSystemTest, TextsGoOutInPaintersOrderWithTheirPixelSize) {
    Canvas* canvas = MakeCanvas(0);
    Image* panel = UiImage(canvas->transform(), red, {600, 200});
    GameObject* label = engine.CreateUIObject("Label", panel->transform());
    static_cast<RectTransform*>(label->transform())->sizeDelta = {600, 200};
    auto* text = label->AddComponent<Text>();
    text->text = "PLAY";
    text->fontSize = 80;
    text->alignment = TextAnchor::UpperLeft;
    UiImage(panel->transform(), green, {10, 10});  // drawn after the label
    // Created last, yet its text must come out first, since the world is drawn before the
    // canvases.
    GameObject* world = engine.CreateGameObject("Number");
    auto* mesh = world->AddComponent<TextMesh>();
    mesh->text = "12";
    mesh->size = 0.5f;
    engine.Advance(1);
    ASSERT_EQ(rec->texts.size(), 2u);
    EXPECT_EQ(rec->texts[0].text, "12");
    EXPECT_NEAR(rec->texts[0].pixelSize, 0.5f * 480 / (10 * std::tan(30 * kDegToRad)), 0.01f);
    EXPECT_EQ(rec->texts[1].text, "PLAY");
    EXPECT_FLOAT_EQ(rec->texts[1].pixelSize, 40);  // canvas scale 0.5
    // UpperLeft is split into a horizontal and a vertical alignment for the renderer.
    EXPECT_EQ(rec->texts[1].align, TextAlign::Left);
    EXPECT_EQ(rec->texts[1].valign, TextVAlign::Top);
    EXPECT_NEAR(rec->texts[1].boxSize.x, 300, 1e-3f);
    // world triangles, world text, red panel, the label, then the green square
    EXPECT_EQ(rec->order, (std::vector<char>{'x', 't', 'x', 't'}));
}

TEST_F(RenderSystemTest, BeamsSpanTheirPoints) {
    GameObject* go = engine.CreateGameObject("Beam");
    auto* beam = go->AddComponent<LineRenderer>();
    beam->color = red;
    beam->width = 0.1f;
    beam->SetPositions({-2, 1, 0}, {2, 1, 0});
    engine.Advance(1);
    const float ppu = 480 / (10 * std::tan(30 * kDegToRad));
    // The beam is 4 units long and 0.1 wide, about 333 by 8.3 pixels, or 2765 in area.
    EXPECT_NEAR(rec->AreaOf(red), 4 * ppu * 0.1f * ppu, 2.f);
}

TEST_F(RenderSystemTest, TheScreenFollowsTheGameAndTheWindow) {
    // The game's request reaches the renderer with the next frame, not at the call itself.
    engine.screen.SetResolution(1080, 1920, false);
    engine.Advance(1);
    EXPECT_EQ(rec->width(), 1080);
    // The window changes size on its own (the player dragged it): the game sees it.
    rec->Resize(600, 1000);
    engine.Advance(1);
    EXPECT_EQ(engine.screen.width, 600);
    EXPECT_EQ(engine.screen.height, 1000);
}

TEST_F(RenderSystemTest, SpritesDrawAsTheirLibraryShape) {
    GameObject* go = engine.CreateGameObject("Ball");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    // The shape is looked up by name, and size gives its full extent: 0.5 units across is the same
    // radius of 0.25 as the scaled circle above.
    sprite->sprite = "Circle";
    sprite->color = blue;
    sprite->size = {0.5f, 0.5f};
    engine.Advance(1);
    const float r = 0.25f * 480 / (10 * std::tan(30 * kDegToRad));
    EXPECT_NEAR(rec->AreaOf(blue), 3.14159f * r * r, 0.02f * 3.14159f * r * r);
    // This renderer only records calls and has no pixels to save, so the request must fail with an
    // error that mentions SDL.
    auto shot = render->Screenshot("/tmp/never.png");
    EXPECT_FALSE(shot);
    EXPECT_NE(shot.error().find("SDL"), std::string::npos);
}

}  // namespace
