#include "engine/render/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/ShapeMesh.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// A pressed button's own image darkens a little, so a tap is felt.
constexpr float kPressedTint = 0.8f;

Color Tinted(Color c, const GameObject& go, float alpha) {
    c.a *= alpha;
    if (auto* button = go.GetComponent<Button>(); button && button->IsPressed())
        c = {c.r * kPressedTint, c.g * kPressedTint, c.b * kPressedTint, c.a};
    return c;
}

void PaintImage(DrawList& draw, const Image& image, const UiNode& node) {
    const Color color = Tinted(image.color, *node.object, node.alpha);
    if (color.a <= 0) return;
    Vec2 lo, hi;
    LocalRect(*node.rect, lo, hi);
    const Vec2 size = hi - lo;
    if (size.x <= 0 || size.y <= 0) return;

    if (!image.sprite.empty()) {
        auto& library = node.object->engine().Extension<SpriteLibrary>();
        if (library.Has(image.sprite)) {
            const SpriteDefinition& def = library.Get(image.sprite);
            if ((!def.imageFile.empty() || def.imageBytes) && image.type != ImageType::Filled) {
                ImageDraw pic;
                pic.image = def.imageBytes ? "memory:" + image.sprite : def.imageFile;
                pic.bytes = def.imageBytes;
                pic.color = color;
                // A corner radius of half the short side asks for a circle (a round profile picture).
                pic.round =
                    image.cornerRadius > 0 && image.cornerRadius * 2 >= std::min(size.x, size.y) - 0.01f;
                pic.corners[0] = node.toScreen.Apply(lo);
                pic.corners[1] = node.toScreen.Apply({hi.x, lo.y});
                pic.corners[2] = node.toScreen.Apply(hi);
                pic.corners[3] = node.toScreen.Apply({lo.x, hi.y});
                if (node.clipped) {
                    Vec2 a = pic.corners[0], b = pic.corners[0];
                    for (const Vec2& p : pic.corners) {
                        a = {std::min(a.x, p.x), std::min(a.y, p.y)};
                        b = {std::max(b.x, p.x), std::max(b.y, p.y)};
                    }
                    if (a.x > node.clipMax.x || a.y > node.clipMax.y || b.x < node.clipMin.x ||
                        b.y < node.clipMin.y)
                        return;  // wholly outside the mask
                    pic.clip = true;
                    pic.clipMin = node.clipMin;
                    pic.clipMax = node.clipMax;
                }
                draw.Image(pic);
                return;
            }
        }
    }

    const float pixelsPerUnit = node.toScreen.ScaleY();
    Outline shape = RectangleCorners(size);
    const Vec2 center{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    for (Vec2& p : shape) p += center;
    const float radius = std::min(image.cornerRadius, std::min(size.x, size.y) * 0.5f);
    if (radius > 0) shape = RoundCorners(shape, radius, ArcSegments(radius * pixelsPerUnit, 90));

    std::vector<Outline> parts;
    if (image.type != ImageType::Filled) {
        if (!node.clipped) {
            draw.FillConvex(shape, node.toScreen, color);
            return;
        }
        parts.push_back(std::move(shape));
    } else {
        switch (image.fillMethod) {
            case ImageFillMethod::Horizontal:
                parts = FillHorizontal(shape, lo, hi, image.fillAmount, image.fillOrigin);
                break;
            case ImageFillMethod::Vertical:
                parts = FillVertical(shape, lo, hi, image.fillAmount, image.fillOrigin);
                break;
            case ImageFillMethod::Radial360:
                parts = FillRadial360(shape, center, (size.x + size.y) * 2, image.fillAmount,
                                      image.fillOrigin, image.fillClockwise);
                break;
        }
    }
    if (!node.clipped) {
        for (const Outline& part : parts) draw.FillConvex(part, node.toScreen, color);
        return;
    }
    const Outline box{
        node.clipMin, {node.clipMax.x, node.clipMin.y}, node.clipMax, {node.clipMin.x, node.clipMax.y}};
    for (const Outline& part : parts) {
        Outline px(part.size());
        for (std::size_t i = 0; i < part.size(); ++i) px[i] = node.toScreen.Apply(part[i]);
        if (SignedArea(px) < 0) std::reverse(px.begin(), px.end());
        draw.FillConvex(ClipConvex(px, box), color);
    }
}

void PaintText(DrawList& draw, const Text& text, const UiNode& node) {
    if (text.text.empty()) return;
    const Color color = Tinted(text.color, *node.object, node.alpha);
    if (color.a <= 0) return;
    Vec2 lo, hi;
    LocalRect(*node.rect, lo, hi);
    const Vec2 a = node.toScreen.Apply(lo), b = node.toScreen.Apply(hi);
    TextDraw t;
    t.text = text.text;
    t.pixelSize = static_cast<float>(text.fontSize) * node.toScreen.ScaleY();
    t.bold = text.bold;
    t.color = color;
    t.origin = {std::min(a.x, b.x), std::min(a.y, b.y)};
    t.boxSize = {std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    t.wrap = text.wrap;
    t.markupScale = node.toScreen.ScaleY();
    t.clip = node.clipped;
    t.clipMin = node.clipMin;
    t.clipMax = node.clipMax;
    if (t.clip && (t.origin.x > t.clipMax.x || t.origin.y > t.clipMax.y ||
                   t.origin.x + t.boxSize.x < t.clipMin.x || t.origin.y + t.boxSize.y < t.clipMin.y))
        return;  // wholly outside the mask
    const int anchor = static_cast<int>(text.alignment);
    static constexpr TextAlign kAlign[3] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
    static constexpr TextVAlign kVAlign[3] = {TextVAlign::Top, TextVAlign::Middle, TextVAlign::Bottom};
    t.align = kAlign[anchor % 3];
    t.valign = kVAlign[anchor / 3];
    draw.Text(t);
}

}  // namespace

int PaintCanvas(DrawList& draw, Canvas& canvas, Vec2 screen) {
    int visited = 0;
    WalkCanvas(canvas, screen, [&](const UiNode& node) {
        ++visited;
        if (!node.rect || node.alpha <= 0) return;
        for (const auto& c : node.object->components()) {
            if (!c->enabled() || !c->IsAlive()) continue;
            if (auto* image = dynamic_cast<const Image*>(c.get()))
                PaintImage(draw, *image, node);
            else if (auto* text = dynamic_cast<const Text*>(c.get()))
                PaintText(draw, *text, node);
        }
    });
    return visited;
}

}  // namespace engine
