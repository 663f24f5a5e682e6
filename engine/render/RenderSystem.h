#pragma once
// Draws every frame at the end of the engine's loop: the world through the main camera
// (drawables by sorting order), then every root canvas in sorting order as a screen overlay,
// each UI tree in hierarchy order. A per-engine service: engine.Extension<RenderSystem>()
// starts headless (the null renderer); UseRenderer puts a real back end in.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;
class Canvas;
class Engine;
class GameObject;
class WorldDrawable;

struct RenderFrameInfo {
    FrameStats backend;
    int worldDrawables = 0;  // visited this frame
    int uiObjects = 0;
    int canvases = 0;
    bool hadCamera = false;
};

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void UseRenderer(std::unique_ptr<Renderer> renderer);
    Renderer& renderer() { return *renderer_; }
    bool headless() const;

    void OnRender() override;
    // Builds and submits one frame now (what the loop does at its end).
    void DrawFrame();

    const RenderFrameInfo& lastFrame() const { return last_; }
    // A PNG of the last frame; false with the reason (the null renderer has no pixels).
    Result<void> Screenshot(const std::string& path);

private:
    void SyncScreenSize();
    void Collect();
    void DrawWorld(DrawList& draw, Camera& camera);

    // A world drawable in the order it is drawn.
    struct DrawItem {
        WorldDrawable* drawable;
        float z;
        std::size_t order;
    };

    Engine& engine_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<WorldDrawable*> drawables_;
    std::vector<Camera*> cameras_;
    // Kept from frame to frame, so a frame reuses the last one's buffers instead of growing new ones.
    std::vector<DrawItem> items_;
    std::vector<GameObject*> roots_;
    std::vector<Canvas*> canvases_;
    std::unique_ptr<DrawList> draw_;
    RenderFrameInfo last_;
    int appliedWidth_ = -1, appliedHeight_ = -1;
};

}  // namespace engine
