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

// What a frame's images and labels are built in, kept from frame to frame so that a steady
// screen allocates nothing.
struct PaintScratch {
    Outline corners, shape, part, work, pixels, clipped, miters;
    std::vector<Outline> pieces;
    std::vector<int> fan;  // empty: FillSmooth fills a fan
    ImageDraw picture;
    TextDraw label;
};

PaintScratch& Scratch() {
    static thread_local PaintScratch scratch;
    return scratch;
}

// The box from `lo` to `hi`, counter-clockwise from bottom-left.
void Box(Vec2 lo, Vec2 hi, Outline& out) {
    out.resize(4);
    out[0] = lo;
    out[1] = {hi.x, lo.y};
    out[2] = hi;
    out[3] = {lo.x, hi.y};
}

void PaintPicture(DrawList& draw, const Image& image, const SpriteDefinition& def, const UiNode& node,
                  Color color, Vec2 lo, Vec2 hi) {
    const Vec2 size = hi - lo;
    ImageDraw& pic = Scratch().picture;
    if (def.imageBytes) {
        pic.image.assign("memory:");
        pic.image += image.sprite;
    } else {
        pic.image.assign(def.imageFile);
    }
    pic.bytes = def.imageBytes;
    pic.color = color;
    // A corner radius of half the short side asks for a circle (a round profile picture).
    pic.round = image.cornerRadius > 0 && image.cornerRadius * 2 >= std::min(size.x, size.y) - 0.01f;
    pic.corners[0] = node.toScreen.Apply(lo);
    pic.corners[1] = node.toScreen.Apply({hi.x, lo.y});
    pic.corners[2] = node.toScreen.Apply(hi);
    pic.corners[3] = node.toScreen.Apply({lo.x, hi.y});
    pic.clip = false;
    if (node.clipped) {
        Vec2 a = pic.corners[0], b = pic.corners[0];
        for (const Vec2& p : pic.corners) {
            a = {std::min(a.x, p.x), std::min(a.y, p.y)};
            b = {std::max(b.x, p.x), std::max(b.y, p.y)};
        }
        if (a.x > node.clipMax.x || a.y > node.clipMax.y || b.x < node.clipMin.x || b.y < node.clipMin.y)
            return;  // wholly outside the mask
        pic.clip = true;
        pic.clipMin = node.clipMin;
        pic.clipMax = node.clipMax;
    }
    draw.Image(pic);
    pic.bytes.reset();  // the picture's bytes stay with the sprite library, not here
}

// Fills `part` (local units) in the node's place. Curved, slanted and rotated edges get the soft
// rim; `reach` is how far the rim may go in before the shape folds.
void FillPart(DrawList& draw, const Outline& part, float reach, bool smooth, const UiNode& node,
              Color color) {
    PaintScratch& s = Scratch();
    if (smooth) {
        OutlineMiters(part, s.miters);
        draw.FillSmooth(part, s.miters, reach, node.toScreen, s.fan, color);
    } else {
        draw.FillConvex(part, node.toScreen, color);
    }
}

// Where the part lies against the node's mask, in screen pixels.
enum class Masked { Inside, Across, Outside };
Masked AgainstMask(const Outline& part, const UiNode& node) {
    if (!node.clipped) return Masked::Inside;
    Vec2 a = node.toScreen.Apply(part[0]), b = a;
    for (const Vec2& p : part) {
        const Vec2 q = node.toScreen.Apply(p);
        a = {std::min(a.x, q.x), std::min(a.y, q.y)};
        b = {std::max(b.x, q.x), std::max(b.y, q.y)};
    }
    if (a.x > node.clipMax.x || a.y > node.clipMax.y || b.x < node.clipMin.x || b.y < node.clipMin.y)
        return Masked::Outside;
    if (a.x >= node.clipMin.x && a.y >= node.clipMin.y && b.x <= node.clipMax.x && b.y <= node.clipMax.y)
        return Masked::Inside;
    return Masked::Across;
}

// A convex part cut by the node's mask, in screen pixels.
void FillMaskedConvex(DrawList& draw, const Outline& part, bool smooth, const UiNode& node, Color color) {
    PaintScratch& s = Scratch();
    s.pixels.resize(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) s.pixels[i] = node.toScreen.Apply(part[i]);
    if (SignedArea(s.pixels) < 0) std::reverse(s.pixels.begin(), s.pixels.end());
    Box(node.clipMin, node.clipMax, s.corners);
    ClipConvex(s.pixels, s.corners, s.clipped, s.work);
    if (s.clipped.size() < 3) return;
    if (smooth)
        draw.FillSmooth(s.clipped, Affine2D{}, color);
    else
        draw.FillConvex(s.clipped, color);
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
                PaintPicture(draw, image, def, node, color, lo, hi);
                return;
            }
        }
    }

    PaintScratch& s = Scratch();
    const float pixelsPerUnit = node.toScreen.ScaleY();
    const Vec2 center{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    Box(lo, hi, s.corners);
    const float radius = std::min(image.cornerRadius, std::min(size.x, size.y) * 0.5f);
    if (radius > 0)
        RoundCorners(s.corners, radius, ArcSegments(radius * pixelsPerUnit, 90), s.shape);
    else
        s.shape.assign(s.corners.begin(), s.corners.end());
    // A plain upright box keeps its hard edges: they fall on pixel boundaries, and a full-screen
    // panel stays one opaque run for the back end.
    const bool smooth = radius > 0 || node.toScreen.b != 0 || node.toScreen.c != 0;
    float reach = InnerReach(s.shape);

    const Outline* part = &s.shape;
    if (image.type == ImageType::Filled) {
        const float amount = Clamp01(image.fillAmount);
        if (amount <= 0) return;
        if (amount < 1) {
            switch (image.fillMethod) {
                case ImageFillMethod::Horizontal: {
                    const float w = size.x * amount;
                    const float from = image.fillOrigin == 1 ? hi.x - w : lo.x;
                    Box({from, lo.y - 1}, {from + w, hi.y + 1}, s.corners);
                    ClipConvex(s.shape, s.corners, s.part, s.work);
                    reach = InnerReach(s.part);
                    break;
                }
                case ImageFillMethod::Vertical: {
                    const float h = size.y * amount;
                    const float from = image.fillOrigin == 1 ? hi.y - h : lo.y;
                    Box({lo.x - 1, from}, {hi.x + 1, from + h}, s.corners);
                    ClipConvex(s.shape, s.corners, s.part, s.work);
                    reach = InnerReach(s.part);
                    break;
                }
                case ImageFillMethod::Radial360:
                    // One outline around the centre, so the rim runs along the cut edges without
                    // seams between pieces; the whole shape's reach keeps the rim at full width.
                    FillRadialOutline(s.shape, center, amount, image.fillOrigin, image.fillClockwise, s.part);
                    break;
            }
            part = &s.part;
        }
    }
    if (part->size() < 3) return;
    switch (AgainstMask(*part, node)) {
        case Masked::Outside:
            return;
        case Masked::Inside:
            FillPart(draw, *part, reach, smooth, node, color);
            return;
        case Masked::Across:
            break;
    }
    if (image.type == ImageType::Filled && image.fillMethod == ImageFillMethod::Radial360 &&
        image.fillAmount < 1) {
        // Half under a scroll view's edge: the sweep in convex pieces, each cut by the mask.
        s.pieces = FillRadial360(s.shape, center, (size.x + size.y) * 2, image.fillAmount, image.fillOrigin,
                                 image.fillClockwise);
        for (const Outline& piece : s.pieces) FillMaskedConvex(draw, piece, false, node, color);
        return;
    }
    FillMaskedConvex(draw, *part, smooth, node, color);
}

void PaintText(DrawList& draw, const Text& text, const UiNode& node) {
    if (text.text.empty()) return;
    const Color color = Tinted(text.color, *node.object, node.alpha);
    if (color.a <= 0) return;
    Vec2 lo, hi;
    LocalRect(*node.rect, lo, hi);
    const Vec2 a = node.toScreen.Apply(lo), b = node.toScreen.Apply(hi);
    TextDraw& t = Scratch().label;  // its text keeps its memory from label to label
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
    t.outlinePixels = 0;
    if (text.outlineWidth > 0 && text.outlineColor.a > 0) {
        t.outlinePixels = std::max(1, static_cast<int>(std::lround(text.outlineWidth * t.pixelSize)));
        t.outlineColor = text.outlineColor;
    }
    if (t.clip && (t.origin.x > t.clipMax.x || t.origin.y > t.clipMax.y ||
                   t.origin.x + t.boxSize.x < t.clipMin.x || t.origin.y + t.boxSize.y < t.clipMin.y))
        return;  // wholly outside the mask
    const int anchor = static_cast<int>(text.alignment);
    static constexpr TextAlign kAlign[3] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
    static constexpr TextVAlign kVAlign[3] = {TextVAlign::Top, TextVAlign::Middle, TextVAlign::Bottom};
    t.align = kAlign[anchor % 3];
    t.valign = kVAlign[anchor / 3];
    t.text.assign(text.text);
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
