#include "engine/ui/CanvasLayout.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

void FindRootCanvases(GameObject* object, std::vector<Canvas*>& out) {
    if (!object->activeSelf()) return;
    if (auto* c = object->GetComponent<Canvas>(); c && c->enabled()) {
        out.push_back(c);
        return;  // canvases below it belong to it
    }
    for (Transform* child : object->transform()->children()) FindRootCanvases(child->gameObject(), out);
}

// Every rectangle below `root`, parents before children, with its anchored position now.
void CollectRects(Transform* root, std::vector<std::pair<RectTransform*, Vec2>>& out) {
    for (Transform* child : root->children()) {
        if (child->IsRect()) {
            auto* r = static_cast<RectTransform*>(child);
            out.emplace_back(r, r->anchoredPosition());
        }
        CollectRects(child, out);
    }
}

// What the object's canvas groups do to it and everything below (read straight off its
// components: the walk runs every frame and builds no lists).
void ApplyGroups(const GameObject& go, UiNode& node) {
    go.ForEachComponent<CanvasGroup>([&](const CanvasGroup* g) {
        if (!g->enabled()) return;
        node.alpha *= g->alpha;
        node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts;
        node.interactable = node.interactable && g->interactable;
    });
}

// The clip box that a mask on `node` puts on its children.
UiNode ChildClip(const UiNode& node) {
    UiNode out = node;
    if (!node.rect) return out;
    auto* mask = node.object->GetComponent<RectMask2D>();
    if (!mask || !mask->enabled()) return out;
    Vec2 lo, hi;
    LocalRect(*node.rect, lo, hi);
    const Vec2 corners[4] = {node.toScreen.Apply(lo), node.toScreen.Apply({hi.x, lo.y}),
                             node.toScreen.Apply(hi), node.toScreen.Apply({lo.x, hi.y})};
    Vec2 mn = corners[0], mx = corners[0];
    for (const Vec2& c : corners) {
        mn = {std::min(mn.x, c.x), std::min(mn.y, c.y)};
        mx = {std::max(mx.x, c.x), std::max(mx.y, c.y)};
    }
    if (out.clipped) {
        mn = {std::max(mn.x, out.clipMin.x), std::max(mn.y, out.clipMin.y)};
        mx = {std::min(mx.x, out.clipMax.x), std::min(mx.y, out.clipMax.y)};
    }
    out.clipped = true;
    out.clipMin = mn;
    out.clipMax = {std::max(mx.x, mn.x), std::max(mx.y, mn.y)};
    return out;
}

void Walk(const UiNode& parent, Transform* t, const std::function<void(const UiNode&)>& visit) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    UiNode node{go,
                t->IsRect() ? static_cast<const RectTransform*>(t) : nullptr,
                parent.toScreen * Affine2D::TRS(t->localPosition.xy(), t->localRotation, t->localScale.xy()),
                parent.alpha,
                parent.blocksRaycasts,
                parent.interactable,
                parent.depth + 1,
                parent.clipped,
                parent.clipMin,
                parent.clipMax};
    ApplyGroups(*go, node);
    visit(node);
    const UiNode forChildren = ChildClip(node);
    for (Transform* child : t->children()) Walk(forChildren, child, visit);
}

}  // namespace

float FitCanvasToScreen(Canvas& canvas, Vec2 screen) {
    if (auto* scaler = canvas.gameObject()->GetComponent<CanvasScaler>())
        canvas.scaleFactor = scaler->ScaleFor(screen.x, screen.y);
    if (!(canvas.scaleFactor > 0)) canvas.scaleFactor = 1;
    if (canvas.transform()->IsRect()) {
        auto* rect = static_cast<RectTransform*>(canvas.transform());
        const Vec2 size{screen.x / canvas.scaleFactor, screen.y / canvas.scaleFactor};
        if (rect->sizeDelta != size) {
            // Positions are kept relative to the parent's pivot, so a new screen size would leave
            // everything where it was: hold each object's anchored position across the change, so
            // what is anchored to an edge stays on that edge.
            std::vector<std::pair<RectTransform*, Vec2>> anchored;
            CollectRects(rect, anchored);
            rect->sizeDelta = size;
            for (auto& [r, p] : anchored) r->SetAnchoredPosition(p);
        }
    }
    return canvas.scaleFactor;
}

void WalkCanvas(Canvas& canvas, Vec2 screen, const std::function<void(const UiNode&)>& visit) {
    GameObject* root = canvas.gameObject();
    if (!root->activeInHierarchy() || !canvas.enabled()) return;
    const float scale = FitCanvasToScreen(canvas, screen);
    Vec2 pivot{0.5f, 0.5f};
    const RectTransform* rect =
        root->transform()->IsRect() ? static_cast<const RectTransform*>(root->transform()) : nullptr;
    if (rect) pivot = rect->pivot;
    // The root's local origin sits on its pivot; the rectangle covers the screen.
    UiNode node{
        root, rect, {scale, 0, 0, scale, pivot.x * screen.x, pivot.y * screen.y}, 1, true, true, 0, false,
        {},   {}};
    ApplyGroups(*root, node);
    visit(node);
    const UiNode forChildren = ChildClip(node);
    for (Transform* child : root->transform()->children()) Walk(forChildren, child, visit);
}

std::vector<Canvas*> RootCanvases(const Engine& engine) {
    std::vector<Canvas*> out;
    std::vector<GameObject*> roots;
    RootCanvases(engine, out, roots);
    return out;
}

void RootCanvases(const Engine& engine, std::vector<Canvas*>& out, std::vector<GameObject*>& roots) {
    out.clear();
    engine.RootObjects(roots);
    for (GameObject* root : roots) FindRootCanvases(root, out);
    // By sorting order, scene order kept among equals: an insertion sort, as there are only a few
    // (and it needs no buffer, unlike a stable sort).
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
            std::swap(out[j], out[j - 1]);
}

void LocalRect(const RectTransform& rect, Vec2& min, Vec2& max) {
    const Vec2 size = rect.size();
    min = {-rect.pivot.x * size.x, -rect.pivot.y * size.y};
    max = {min.x + size.x, min.y + size.y};
}

bool ScreenRect(const RectTransform& target, Vec2 screen, Vec2& min, Vec2& max) {
    const GameObject* go = target.gameObject();
    Canvas* canvas = nullptr;
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) canvas = c;  // the outermost
    if (!canvas || !go->activeInHierarchy()) return false;
    bool found = false;
    WalkCanvas(*canvas, screen, [&](const UiNode& node) {
        if (found || node.object != go) return;
        found = true;
        Vec2 lo, hi;
        LocalRect(target, lo, hi);
        const Vec2 corners[4] = {node.toScreen.Apply(lo), node.toScreen.Apply({hi.x, lo.y}),
                                 node.toScreen.Apply(hi), node.toScreen.Apply({lo.x, hi.y})};
        min = max = corners[0];
        for (const Vec2& c : corners) {
            min = {std::min(min.x, c.x), std::min(min.y, c.y)};
            max = {std::max(max.x, c.x), std::max(max.y, c.y)};
        }
    });
    return found;
}

bool ContainsScreenPoint(const UiNode& node, Vec2 pixel) {
    if (!node.rect || !node.InsideClip(pixel)) return false;
    const Affine2D& m = node.toScreen;
    const float det = m.Determinant();
    if (det == 0) return false;
    // Back into the object's local coordinates, then a plain box test.
    const float px = pixel.x - m.tx, py = pixel.y - m.ty;
    const Vec2 local{(m.d * px - m.c * py) / det, (-m.b * px + m.a * py) / det};
    Vec2 lo, hi;
    LocalRect(*node.rect, lo, hi);
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

}  // namespace engine
