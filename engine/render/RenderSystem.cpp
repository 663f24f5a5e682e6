/*
 * Builds a frame in a fixed order: agree on the screen size, gather drawables and cameras from the
 * scene tree, draw the world through one camera, then paint the canvases over it. The gathered
 * lists hold raw pointers that the next Collect replaces, so they are meant for use within the
 * frame. The draw list is bound to one renderer, and the two are replaced together.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/UiPainter.h"
#include "engine/render/WorldDrawable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"

namespace engine {

namespace {

// Scene order of everything that is not UI: canvases (and what is under them) draw later.
void CollectWorld(GameObject* object, std::vector<WorldDrawable*>& drawables, std::vector<Camera*>& cameras) {
    // Returning here also skips the children, so an inactive object hides its whole subtree.
    if (!object->activeSelf()) return;
    for (const auto& c : object->components()) {
        Component* comp = c.get();
        if (!comp->enabled() || !comp->IsAlive()) continue;
        if (auto* d = dynamic_cast<WorldDrawable*>(comp)) {
            drawables.push_back(d);
        } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
            cameras.push_back(cam);
        } else if (dynamic_cast<Canvas*>(comp)) {
            // Ends the walk for this object and everything below it. Drawables listed before the
            // canvas on the same object have already been collected and stay.
            return;
        }
    }
    for (Transform* child : object->transform()->children())
        CollectWorld(child->gameObject(), drawables, cameras);
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine)
    : engine_(engine),
      renderer_(std::make_unique<NullRenderer>(engine.screen.width, engine.screen.height)),
      draw_(std::make_unique<DrawList>(*renderer_)) {
    engine_.AddSystem(this);
}

RenderSystem::~RenderSystem() {
    engine_.RemoveSystem(this);
}

void RenderSystem::UseRenderer(std::unique_ptr<Renderer> renderer) {
    if (!renderer) renderer = std::make_unique<NullRenderer>(engine_.screen.width, engine_.screen.height);
    renderer_ = std::move(renderer);
    draw_ = std::make_unique<DrawList>(*renderer_);
    // No valid screen size equals -1, so the next SyncScreenSize passes the game's size to the new
    // renderer.
    appliedWidth_ = appliedHeight_ = -1;
}

bool RenderSystem::headless() const {
    return dynamic_cast<const NullRenderer*>(renderer_.get()) != nullptr;
}

void RenderSystem::OnRender() {
    DrawFrame();
}

void RenderSystem::SyncScreenSize() {
    Screen& s = engine_.screen;
    // The applied size is the one both sides last agreed on, and the game wins if both changed.
    // With 540 applied, a screen width of 720 resizes the renderer; if the screen still says 540
    // but the renderer reports 800, the screen becomes 800.
    if (s.width != appliedWidth_ || s.height != appliedHeight_) {
        // The game asked for a size (or this is the first frame): the output follows it.
        renderer_->Resize(s.width, s.height);
    } else if (renderer_->width() != s.width || renderer_->height() != s.height) {
        // The player resized the window: the game sees the new size from now on.
        s.width = renderer_->width();
        s.height = renderer_->height();
    }
    appliedWidth_ = s.width;
    appliedHeight_ = s.height;
}

void RenderSystem::Collect() {
    drawables_.clear();
    cameras_.clear();
    engine_.RootObjects(roots_);
    for (GameObject* root : roots_) CollectWorld(root, drawables_, cameras_);
}

void RenderSystem::DrawFrame() {
    SyncScreenSize();
    Collect();
    RenderFrameInfo info;
    Camera* camera = nullptr;
    for (Camera* c : cameras_)
        if (c->gameObject()->CompareTag("MainCamera")) {
            camera = c;
            break;
        }
    // Without a tagged camera the first one in scene order serves. With none at all the world is
    // skipped, but the canvases are still drawn over black.
    if (!camera && !cameras_.empty()) camera = cameras_.front();
    info.hadCamera = camera != nullptr;

    renderer_->BeginFrame(camera ? camera->backgroundColor : Color::Black());
    DrawList& draw = *draw_;
    if (camera) {
        DrawWorld(draw, *camera);
        info.worldDrawables = static_cast<int>(drawables_.size());
    }
    const Vec2 screen{static_cast<float>(renderer_->width()), static_cast<float>(renderer_->height())};
    RootCanvases(engine_, canvases_, roots_);
    for (Canvas* canvas : canvases_) {
        ++info.canvases;
        info.uiObjects += PaintCanvas(draw, *canvas, screen);
    }
    draw.Flush();
    renderer_->EndFrame();
    // Read after EndFrame, because that is where a back end such as SdlRenderer publishes the
    // finished frame's counters.
    info.backend = renderer_->lastFrameStats();
    last_ = info;
}

void RenderSystem::DrawWorld(DrawList& draw, Camera& camera) {
    WorldView view;
    view.camera = &camera;
    view.screenSize = {static_cast<float>(renderer_->width()), static_cast<float>(renderer_->height())};
    view.eye = camera.transform()->position();
    // The clamp keeps the tangent positive and finite; a field of view of 60 gives tan 30°, about
    // 0.577.
    view.tanHalfFov = std::tan(std::clamp(camera.fieldOfView, 1.f, 179.f) * 0.5f * kDegToRad);

    items_.clear();
    for (std::size_t i = 0; i < drawables_.size(); ++i) {
        const float z = drawables_[i]->transform()->position().z;
        // Depth is measured along world z from the eye to the object's own position, so anything
        // behind the camera is dropped too when the near plane is positive.
        if (z - view.eye.z < camera.nearClipPlane) continue;
        items_.push_back({drawables_[i], z, i});
    }
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.drawable->sortingOrder != b.drawable->sortingOrder)
            return a.drawable->sortingOrder < b.drawable->sortingOrder;
        if (a.z != b.z) return a.z > b.z;  // farther first
        // std::sort is not stable, so the collection order settles ties and keeps overlapping
        // equals from swapping between frames.
        return a.order < b.order;
    });
    for (const DrawItem& item : items_) item.drawable->Draw(draw, view);
}

Result<void> RenderSystem::Screenshot(const std::string& path) {
    return renderer_->Screenshot(path);
}

}  // namespace engine
